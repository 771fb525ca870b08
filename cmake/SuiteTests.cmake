# Run by ctest when it starts (one of the test folder's TEST_INCLUDE_FILES): asks a Google Test program for its
# tests and registers one ctest test per test suite, or per group of small suites, each run in one process
# (--gtest_filter=<suite>.*[:<suite>.*...]). Set by the including file: _suite_exe (the program), _suite_prefix (put before each
# suite's name), _suite_dir (working folder), _suite_timeout (seconds the listing may take) and, optionally,
# _suite_group_tests (see below; 1 when unset: one test per suite) and _suite_alone (suites, named with the prefix, that
# run in a process of their own even when small suites are grouped).
if(NOT EXISTS "${_suite_exe}")
  add_test("${_suite_prefix}NOT_BUILT" "${_suite_exe}")
  return()
endif()
execute_process(COMMAND "${_suite_exe}" --gtest_list_tests
                WORKING_DIRECTORY "${_suite_dir}"
                OUTPUT_VARIABLE _suite_out ERROR_VARIABLE _suite_err RESULT_VARIABLE _suite_rc
                TIMEOUT ${_suite_timeout})
if(NOT _suite_rc EQUAL 0)
  # A listing that fails becomes a failing test that shows why, rather than a silently empty test set.
  add_test("${_suite_prefix}LISTING_FAILED" "${_suite_exe}" --gtest_list_tests)
  return()
endif()
# Suites with few tests share a process: consecutive suites join one ctest test until it holds at least
# _suite_group_tests tests (a suite of that many or more runs alone), so that the start and the exit-time leak scan
# of a sanitized process are paid once per group rather than once per small suite. A group is named after its
# first suite and how many more it holds ("Suite+3").
if(NOT DEFINED _suite_group_tests)
  set(_suite_group_tests 1)
endif()
if(NOT DEFINED _suite_alone)
  set(_suite_alone "")
endif()
set(_group_first "")
set(_group_filter "")
set(_group_suites 0)
set(_group_tests 0)
macro(_suite_flush)
  if(_group_suites GREATER 0)
    set(_group_name "${_suite_prefix}${_group_first}")
    if(_group_suites GREATER 1)
      math(EXPR _group_more "${_group_suites} - 1")
      string(APPEND _group_name "+${_group_more}")
    endif()
    add_test("${_group_name}" "${_suite_exe}" "--gtest_filter=${_group_filter}")
    set_tests_properties("${_group_name}" PROPERTIES WORKING_DIRECTORY "${_suite_dir}")
  endif()
  set(_group_first "")
  set(_group_filter "")
  set(_group_suites 0)
  set(_group_tests 0)
endmacro()
string(REPLACE "\n" ";" _suite_lines "${_suite_out}")
foreach(_suite_line IN LISTS _suite_lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."); test lines are
  # indented.
  if(_suite_line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(_suite_name "${CMAKE_MATCH_1}")
    # A suite named in _suite_alone ends the group before it and holds its own process: the next suite starts anew.
    # (list(FIND), not if(IN_LIST): ctest reads this file under no cmake_minimum_required's policies.)
    list(FIND _suite_alone "${_suite_prefix}${_suite_name}" _suite_at)
    set(_suite_single OFF)
    if(_suite_at GREATER -1)
      set(_suite_single ON)
    endif()
    if(_group_tests GREATER_EQUAL _suite_group_tests OR _suite_single)
      _suite_flush()
    endif()
    if(_group_suites EQUAL 0)
      set(_group_first "${_suite_name}")
      set(_group_filter "${_suite_name}.*")
    else()
      string(APPEND _group_filter ":${_suite_name}.*")
    endif()
    math(EXPR _group_suites "${_group_suites} + 1")
    if(_suite_single)
      set(_group_tests ${_suite_group_tests})
    endif()
  elseif(_suite_line MATCHES "^  [^ ]")
    math(EXPR _group_tests "${_group_tests} + 1")
  endif()
endforeach()
_suite_flush()
