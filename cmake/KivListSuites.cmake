# cmake -D PROGRAM=<test program> -D OUT=<file> -D WORKDIR=<dir>
#       [-D PREFIX=<text>] [-D ENVIRONMENT=<var=value;...>] -P KivListSuites.cmake
# Writes to <file> one add_test per test suite of <test program>, or per
# eight tests of a longer suite (see kiv_test_suites in KivSuites.cmake).
set(tests_per_process 8)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 120
                RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

set(script "")
# A process whose tests were all skipped, and none failed: its summary ends
# with the list of skipped tests. (When every test fails the summary also
# says "0 tests" passed; that is a failure, not a skip.)
set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")
# add_process(<name> <filter>): one CTest test running the tests <filter> selects.
function(add_process name filter)
  string(APPEND script
    "add_test([==[${PREFIX}${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==]")
  if(ENVIRONMENT)
    string(APPEND script " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  string(APPEND script ")\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# add_suite(): the suite read so far, whole or in parts of eight tests.
function(add_suite)
  list(LENGTH tests count)
  if(suite STREQUAL "" OR count EQUAL 0)
    return()
  endif()
  if(count LESS_EQUAL tests_per_process)
    add_process("${suite}" "${suite}.*")
  else()
    set(part 1)
    set(filter "")
    set(in_part 0)
    foreach(test IN LISTS tests)
      list(APPEND filter "${suite}.${test}")
      math(EXPR in_part "${in_part} + 1")
      if(in_part EQUAL tests_per_process)
        list(JOIN filter ":" joined)
        add_process("${suite}:${part}" "${joined}")
        math(EXPR part "${part} + 1")
        set(filter "")
        set(in_part 0)
      endif()
    endforeach()
    if(in_part GREATER 0)
      list(JOIN filter ":" joined)
      add_process("${suite}:${part}" "${joined}")
    endif()
  endif()
  set(script "${script}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(tests "")
foreach(line IN LISTS lines)
  # A suite's line is its name with a full stop, perhaps followed by a
  # comment naming its type parameter; its tests' lines are indented, each
  # perhaps followed by a comment naming its value parameter.
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(tests "")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    endif()
  elseif(line MATCHES "^  ([^ #]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      list(APPEND tests "${test}")
    endif()
  endif()
endforeach()
add_suite()
file(WRITE "${OUT}" "${script}")
