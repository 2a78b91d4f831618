# Build conventions shared by every folder: warnings, sanitizers, and the
# one-library-per-folder, one-test-program-per-folder rule.

add_compile_options(-Wall -Wextra)

if(KIV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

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
  list(FILTER sources EXCLUDE REGEX "/fuzz/")
  kiv_exclude_nested(sources)
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    KIV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test code is mostly macro expansion: optimising it costs three times the
  # compile time and buys nothing; the libraries under test keep their flags.
  if(KIV_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120)
endfunction()

# kiv_bench(<name> [DEPS <targets>...])
# Builds every benchmark source below the calling folder into <name>_bench.
function(kiv_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kiv_exclude_nested(sources)
  add_executable(${name}_bench ${sources})
  target_link_libraries(${name}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
endfunction()
