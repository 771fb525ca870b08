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

# cragmere_unity(<target> <batch>)
# Compiles the target's C++ sources in batches ("unity" builds): each batch is one generated translation unit that
# includes up to <batch> sources of one folder, so that the headers they share are parsed, and the templates they
# share instantiated, once per batch instead of once per source. A folder's sources are split into batches of about
# equal size; batches never mix folders, so that a new or removed source only regroups its own folder and the
# compiler cache still hits on the rest. The generated files include the sources by paths relative to the generated
# file itself: their text, and the names __FILE__ gives, are then the same in every checkout whose build folder sits
# at the same place in it, and a clean clone finds every batch cached. A source joins no batch when it carries
# SKIP_UNITY_BUILD_INCLUSION, compile definitions or options of its own, or SKIP_PRECOMPILE_HEADERS.
function(cragmere_unity target batch)
  if(batch LESS 2)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(unity_dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
  set(kept "")
  set(folders "")
  foreach(src IN LISTS sources)
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${source_dir}")
    get_source_file_property(skip "${src}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(defs "${src}" COMPILE_DEFINITIONS)
    get_source_file_property(opts "${src}" COMPILE_OPTIONS)
    get_source_file_property(nopch "${src}" SKIP_PRECOMPILE_HEADERS)
    if(NOT path MATCHES "\\.cpp$" OR skip OR defs OR opts OR nopch)
      list(APPEND kept "${src}")
      continue()
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED _unity_${key})
      list(APPEND folders "${folder}")
      set(_unity_${key} "")
    endif()
    list(APPEND _unity_${key} "${path}")
  endforeach()
  set(written "")
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(members ${_unity_${key}})
    list(LENGTH members count)
    if(count LESS 2)
      list(APPEND kept ${members})
      continue()
    endif()
    # ceil(count / batch) batches, the sources dealt out in order so that batch sizes differ by one at most.
    math(EXPR batches "(${count} + ${batch} - 1) / ${batch}")
    file(RELATIVE_PATH rel_folder "${PROJECT_SOURCE_DIR}" "${folder}")
    if(rel_folder STREQUAL "")
      set(rel_folder "top")
    endif()
    string(MAKE_C_IDENTIFIER "${rel_folder}" name)
    set(first 0)
    foreach(b RANGE 1 ${batches})
      math(EXPR last "(${count} * ${b}) / ${batches} - 1")
      set(content "// Generated by cragmere_unity: one translation unit of ${target}'s sources in ${rel_folder}/.\n")
      foreach(i RANGE ${first} ${last})
        list(GET members ${i} member)
        file(RELATIVE_PATH rel "${unity_dir}" "${member}")
        string(APPEND content "#include \"${rel}\"\n")
      endforeach()
      set(unity_file "${unity_dir}/${name}_${b}.cpp")
      # Written only when its text changes, so that an unchanged batch is not rebuilt after a reconfigure.
      file(CONFIGURE OUTPUT "${unity_file}" CONTENT "${content}" @ONLY)
      list(APPEND written "${unity_file}")
      math(EXPR first "${last} + 1")
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${written})
endfunction()
