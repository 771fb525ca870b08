# Helpers shared by the top-level CMakeLists.txt.

# cragmere_glob_sources(<out-var> <dir> [<pattern>...])
# Collects the sources below <dir> (recursively) that match the patterns, re-globbed on every
# build so that new files are picked up without editing CMake. Sorted for a stable build order.
function(cragmere_glob_sources out dir)
  set(patterns ${ARGN})
  if(NOT patterns)
    set(patterns "*.cpp")
  endif()
  set(globs "")
  foreach(p IN LISTS patterns)
    list(APPEND globs "${dir}/${p}")
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# cragmere_placeholder_source(<out-var> <name>)
# Writes (only when missing) an empty translation unit so that a library whose source folder is
# still empty can be built as a normal static library.
function(cragmere_placeholder_source out name)
  set(path "${CMAKE_BINARY_DIR}/generated/${name}_placeholder.cpp")
  file(CONFIGURE OUTPUT "${path}"
       CONTENT "// Generated: keeps the ${name} library buildable while its source folder is empty.\n"
       @ONLY)
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# cragmere_add_suite_tests(<target> <prefix> <timeout> [<group tests> [<suites alone>]])
# Registers the Google Test program <target> with ctest one test suite per test (see SuiteTests.cmake) instead
# of one test per test, small consecutive suites sharing a test until it holds <group tests> tests (default 1:
# every suite alone); the suites of the list <suites alone> (named with <prefix>) always run in a test of their own. The listing runs when ctest starts, like gtest_discover_tests' PRE_TEST mode.
function(cragmere_add_suite_tests target prefix timeout)
  set(group 1)
  if(ARGC GREATER 3)
    set(group "${ARGV3}")
  endif()
  set(alone "")
  if(ARGC GREATER 4)
    set(alone "${ARGV4}")
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(_suite_exe \"$<TARGET_FILE:${target}>\")
set(_suite_prefix \"${prefix}\")
set(_suite_dir \"${CMAKE_CURRENT_BINARY_DIR}\")
set(_suite_timeout ${timeout})
set(_suite_group_tests ${group})
set(_suite_alone \"${alone}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
