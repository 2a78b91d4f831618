# Build conventions shared by every folder: warnings, sanitizers, and the
# one-library-per-folder, one-test-program-per-folder rule.

add_compile_options(-Wall -Wextra)
# CI builds with KIV_WERROR: the tree builds warning-free, and stays so.
if(KIV_WERROR)
  add_compile_options(-Werror)
endif()

# Linking: mold, or lld, when the compiler can drive it. The test build links
# about ninety programs of up to 250 MB each (4 GB together); the GNU linker
# takes several times as long over them, and on one core only.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=mold" KIV_LINKER_MOLD)
if(KIV_LINKER_MOLD)
  set(KIV_LINKER_OPTION -fuse-ld=mold)
else()
  check_linker_flag(CXX "-fuse-ld=lld" KIV_LINKER_LLD)
  if(KIV_LINKER_LLD)
    set(KIV_LINKER_OPTION -fuse-ld=lld)
  endif()
endif()
if(KIV_LINKER_OPTION)
  add_link_options(${KIV_LINKER_OPTION})
  set(CMAKE_REQUIRED_LINK_OPTIONS ${KIV_LINKER_OPTION})
endif()

if(KIV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Every check site of the sanitizers keeps a pointer to its description,
  # millions of relocations in each of the test build's programs, which the
  # loader applies again at every start, once for each of the thousands of
  # tests. The programs of this build are linked at a fixed address (the
  # program users run stays position-independent): they need no
  # relocations of their own, start in half the time and take no more
  # space than with packed relocations. Compressed line tables keep them
  # small; the sanitizers' reports read them.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# Test code is mostly macro expansion: optimising it costs three times the
# compile time and buys nothing; the libraries under test keep their flags.
# The sanitizer build and the Release pass of the tests (scripts/test) keep
# test code at -O0.
option(KIV_TEST_CODE_O0 "Compile the test programs' own code at -O0" ${KIV_SANITIZE})

# Build time. Most of a source's compile time goes into the headers it
# includes (Qt's and the standard library's) and into the code of their
# templates, which every source emits again for itself: the sources of a
# library or a test program compile in batches (unity builds) and each
# group of targets that compile alike precompiles the headers of its layer
# (cmake/precompiled/) once for all their batches
# (cmake/KivPrecompiled.cmake). A batch is a translation unit: the names a
# source keeps to itself (anonymous namespaces, static functions, macros)
# must differ from those of the other sources of its folder.
option(KIV_UNITY_BUILD "Compile the sources of each library and test program in batches" ON)
option(KIV_PRECOMPILE_HEADERS "Precompile the common headers of each library and test program" ON)
set(KIV_LIBRARY_BATCH 16 CACHE STRING "Sources of a library compiled as one translation unit")
set(KIV_TEST_BATCH 32 CACHE STRING "Sources of a test program compiled as one translation unit")
include(${CMAKE_CURRENT_LIST_DIR}/KivPrecompiled.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KivSuites.cmake)

# kiv_batch(<target> LIBRARY|TEST)
# Batches the target's sources and gives them the precompiled headers of
# their kind; a target of a single batch precompiles nothing, as that would
# only add a step.
function(kiv_batch target kind)
  if(kind STREQUAL "LIBRARY")
    set(batch ${KIV_LIBRARY_BATCH})
    set(header ${PROJECT_SOURCE_DIR}/cmake/precompiled/library.h)
  else()
    set(batch ${KIV_TEST_BATCH})
    set(header ${PROJECT_SOURCE_DIR}/cmake/precompiled/test.h)
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(LENGTH sources count)
  if(KIV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # GCC warns of a type that uses one of the anonymous namespace when both
    # lie in an included file, as a header's would be seen by other
    # translation units; a batch includes each of its sources once only.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  else()
    set(batch 1)
  endif()
  if(KIV_PRECOMPILE_HEADERS AND count GREATER batch)
    kiv_precompile(${target} ${header})
  endif()
endfunction()

# Drops from the list named by var every source that lies in a sub-folder
# holding a CMakeLists.txt of its own: such a sub-folder is a library (or a
# test program) of its own, nested in the Layout but not part of its parent.
function(kiv_exclude_nested var)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(sources ${${var}})
  foreach(list_file ${nested})
    get_filename_component(dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# kiv_library(<target> [DEPS <targets and libraries>...])
# Builds every source file below the calling folder into one static library
# (sub-folders with a CMakeLists.txt of their own excepted). Headers are
# included as "<folder>/<file>.h" relative to src/.
function(kiv_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  kiv_exclude_nested(sources)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  kiv_batch(${target} LIBRARY)
endfunction()

# QtTest names each program's own folders in two macros its headers read
# (for QFINDTESTDATA, which no test uses; they find their data through
# KIV_TEST_DATA). Left defined they would tie the precompiled header to one
# folder: the programs precompile QtTest once for all.
function(kiv_test_without_qt_test_folders target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# kiv_test(<name> [DEPS <targets>...])
# Builds every test source below the calling folder into the program
# <name>_tests and registers its cases with CTest. Tests find their fixtures
# through KIV_TEST_DATA (the calling folder's data/ directory) and share the
# helpers under tests/support/.
function(kiv_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Fuzz targets below the folder build as kiv_fuzz programs; the match is
  # on the path below the folder, which may itself lie under one named fuzz.
  string(LENGTH "${CMAKE_CURRENT_SOURCE_DIR}/" prefix)
  foreach(source ${sources})
    string(SUBSTRING "${source}" ${prefix} -1 below)
    if(below MATCHES "(^|/)fuzz/")
      list(REMOVE_ITEM sources ${source})
    endif()
  endforeach()
  kiv_exclude_nested(sources)
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    KIV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  kiv_test_without_qt_test_folders(${target})
  if(KIV_TEST_CODE_O0)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  kiv_batch(${target} TEST)
  kiv_test_suites(${target})
endfunction()

# kiv_bench(<name> [QT] [DEPS <targets>...])
# Builds every benchmark source below the calling folder into <name>_bench.
# QT: the shared main that makes a Qt application object first (bench/support).
function(kiv_bench name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kiv_exclude_nested(sources)
  add_executable(${name}_bench ${sources})
  if(ARG_QT)
    target_link_libraries(${name}_bench PRIVATE ${ARG_DEPS} kiv_qt_bench_main)
  else()
    target_link_libraries(${name}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  endif()
endfunction()

# kiv_ui_test(<name> [DEPS <targets>...])
# A test program of the user interface: like kiv_test, with the UI test
# main (an offscreen QApplication in a temporary HOME with its own XDG
# folders, and a check that the pinned CJK font is installed) in place of
# gtest_main. CTest runs it on the offscreen platform.
function(kiv_ui_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  kiv_exclude_nested(sources)
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kiv_ui_test_support GTest::gmock GTest::gtest)
  target_compile_definitions(${target} PRIVATE
    KIV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  kiv_test_without_qt_test_folders(${target})
  kiv_qt_leak_suppressions(${target})
  if(KIV_TEST_CODE_O0)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  kiv_batch(${target} TEST)
  kiv_test_suites(${target} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kiv_qt_leak_suppressions(<target>)
# Compiles the leak-checker suppressions of cmake/qt-lsan.supp into a
# program that runs Qt, so every run of it (CTest, test discovery, by hand)
# ignores the leaks listed there, which are Qt's and fontconfig's, not ours.
function(kiv_qt_leak_suppressions target)
  if(NOT KIV_SANITIZE)
    return()
  endif()
  set(generated ${PROJECT_BINARY_DIR}/generated/qt_lsan_suppressions.cpp)
  file(READ ${PROJECT_SOURCE_DIR}/cmake/qt-lsan.supp KIV_LSAN_SUPPRESSIONS)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/qt_lsan_suppressions.cpp.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
endfunction()

# kiv_webengine_asan_options
# Linked into the programs that hold web pages, the program itself and the
# test programs (an object library, so that the options function is always
# linked in).
add_library(kiv_webengine_asan_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/webengine_asan_options.cpp)

# kiv_pack_home()
# Packs everything under home/ into the zip archive "home" (names start with
# "home/"), at ${KIV_HOME_ARCHIVE}, rebuilt when a file there changes. The
# entries carry a fixed time, so the same tree always packs the same bytes.
function(kiv_pack_home)
  set(archive ${PROJECT_BINARY_DIR}/resources/home)
  set(KIV_HOME_ARCHIVE ${archive} CACHE INTERNAL "The packed home archive")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/home/*)
  set(names)
  foreach(file ${files})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    list(APPEND names ${name})
  endforeach()
  list(SORT names)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/resources
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip "--mtime=2000-01-01 00:00:00 UTC" -- ${names}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${files}
    COMMENT "Packing the home archive"
    VERBATIM)
  add_custom_target(home_archive ALL DEPENDS ${archive})
endfunction()

# kiv_home_archive_beside(<target>)
# Puts the program's resources beside the program <target>, where it looks
# for them: the home archive and the character table FT2JT.dat, read from
# there when the home folder lacks its own copy.
# The copies are their own build step, so that a change under home/ reaches
# them whether or not the program is linked again.
function(kiv_home_archive_beside target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(table ${PROJECT_SOURCE_DIR}/home/misc/FT2JT.dat)
  add_custom_command(OUTPUT ${dir}/home ${dir}/FT2JT.dat
    COMMAND ${CMAKE_COMMAND} -E copy ${KIV_HOME_ARCHIVE} ${dir}/home
    COMMAND ${CMAKE_COMMAND} -E copy ${table} ${dir}/FT2JT.dat
    DEPENDS home_archive ${KIV_HOME_ARCHIVE} ${table}
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${dir}/home ${dir}/FT2JT.dat)
  add_dependencies(${target} ${target}_resources)
endfunction()

# kiv_fuzz(<target> [DEPS <targets>...])
# A fuzz target: <target>.cpp defines LLVMFuzzerTestOneInput, and its seed
# corpus (valid inputs and the reproducers of every fault found) lies in
# corpus/<target>/ beside it. The fuzz build (KIV_FUZZ, clang) makes it a
# libFuzzer program and lists it in <build>/fuzz-targets for scripts/fuzz;
# the test build links the same entry point to a plain driver, which CTest
# runs over the corpus as the test Fuzz.<target>.
function(kiv_fuzz target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target})
  if(KIV_FUZZ)
    set(program ${target})
    add_executable(${program} ${target}.cpp)
    target_compile_options(${program} PRIVATE -fsanitize=fuzzer)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY KIV_FUZZ_LIST "${target} $<TARGET_FILE:${program}> ${corpus}")
  else()
    # The replay driver is compiled once for all the targets.
    if(NOT TARGET kiv_fuzz_replay_main)
      add_library(kiv_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    endif()
    set(program ${target}_replay)
    add_executable(${program} ${target}.cpp)
    target_link_libraries(${program} PRIVATE kiv_fuzz_replay_main)
    add_test(NAME Fuzz.${target} COMMAND ${program} ${corpus})
  endif()
  target_link_libraries(${program} PRIVATE ${ARG_DEPS})
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/fuzz)
endfunction()

# kiv_fuzz_list()
# Writes <build>/fuzz-targets, a line "<name> <program> <corpus>" for each
# fuzz target, which scripts/fuzz reads.
function(kiv_fuzz_list)
  get_property(entries GLOBAL PROPERTY KIV_FUZZ_LIST)
  list(JOIN entries "\n" content)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets CONTENT "${content}\n")
endfunction()
