# kiv_test_suites(<target> [PREFIX <text>] [ENVIRONMENT <var=value>...])
# Registers each test suite of a GoogleTest program as one CTest test that
# runs the suite's tests in one process (a long suite: each eight of them). A test
# program of the sanitizer build takes a quarter of a second to start, which
# a process for every test paid some six thousand times a run; a process per
# suite pays it about a thousand times. The suites are listed after each
# link, as gtest_discover_tests lists tests; a suite whose tests all skip is
# reported skipped. PREFIX goes before each suite's name, for a program
# that runs the same suites as another in the same folder.
function(kiv_test_suites target)
  cmake_parse_arguments(ARG "" "PREFIX" "ENVIRONMENT" ${ARGN})
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${listed}"
    COMMAND "${CMAKE_COMMAND}" -D "PROGRAM=$<TARGET_FILE:${target}>" -D "OUT=${listed}"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -D "PREFIX=${ARG_PREFIX}" -D "ENVIRONMENT=${ARG_ENVIRONMENT}"
            -P "${PROJECT_SOURCE_DIR}/cmake/KivListSuites.cmake"
    VERBATIM)
  # A change to the listing relinks the program, which lists it again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/KivListSuites.cmake")
  file(WRITE "${include}"
    "if(EXISTS \"${listed}\")\n  include(\"${listed}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
