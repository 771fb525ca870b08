# Run by ctest when it starts (one of the test folder's TEST_INCLUDE_FILES): asks a Google Test program for its
# tests and registers one ctest test per test suite, which runs the whole suite in one process
# (--gtest_filter=<suite>.*). Set by the including file: _suite_exe (the program), _suite_prefix (put before each
# suite's name), _suite_dir (working folder), _suite_timeout (seconds the listing may take).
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
string(REPLACE "\n" ";" _suite_lines "${_suite_out}")
foreach(_suite_line IN LISTS _suite_lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."); test lines are
  # indented.
  if(_suite_line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(_suite_name "${CMAKE_MATCH_1}")
    add_test("${_suite_prefix}${_suite_name}" "${_suite_exe}" "--gtest_filter=${_suite_name}.*")
    set_tests_properties("${_suite_prefix}${_suite_name}" PROPERTIES WORKING_DIRECTORY "${_suite_dir}")
  endif()
endforeach()
