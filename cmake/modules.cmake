include(${CMAKE_CURRENT_LIST_DIR}/unity.cmake)

# The standard headers that go into every precompiled header: the containers and utilities
# nearly every file of the project includes.
set(HALCYON_PCH_STD <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <utility>
                    <variant> <vector>)

# halcyon_test_paths(TARGET NAME=VALUE ...)
#
# Gives the definitions (paths of this checkout and its build) only to the target's sources
# that name one of them, directly or through a header under tests/ that does. Every other
# file then compiles with the same command in every checkout, so the shared compiler cache
# serves it to the next clone too. The sources are read when configuring: a file that starts
# using one of the names needs a new configure (cmake -S . -B build).
function(halcyon_test_paths target)
  set(names "")
  foreach(definition ${ARGN})
    string(REGEX REPLACE "=.*" "" definition_name "${definition}")
    list(APPEND names "${definition_name}")
  endforeach()
  list(JOIN names "|" pattern)
  # The headers that use a name, then those that include one of them, and so on.
  file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/tests/*.h)
  set(header_names "")
  set(header_count -1)
  list(LENGTH header_names count)
  while(NOT count EQUAL header_count)
    set(header_count ${count})
    set(header_pattern "${pattern}")
    if(header_names)
      list(JOIN header_names "|" included)
      string(APPEND header_pattern "|#include \"([^\"]*/)?(${included})\"")
    endif()
    foreach(header ${headers})
      file(STRINGS "${header}" hits REGEX "${header_pattern}")
      if(hits)
        get_filename_component(header_name "${header}" NAME)
        string(REPLACE "." "[.]" header_name "${header_name}")
        list(APPEND header_names "${header_name}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES header_names)
    list(LENGTH header_names count)
  endwhile()
  if(header_names)
    list(JOIN header_names "|" included)
    string(APPEND pattern "|#include \"([^\"]*/)?(${included})\"")
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    file(STRINGS "${source}" hits REGEX "${pattern}")
    if(hits)
      set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
    endif()
  endforeach()
endfunction()

# halcyon_test_program(TARGET)
#
# A test program's own files are compiled with -Og: they call into the libraries (compiled
# with -O2) and check results, and the optimiser's later passes cost a quarter to a third of their compile
# time for no gain in what they find.
function(halcyon_test_program target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Og>)
  endif()
endfunction()

# halcyon_module(NAME [DEPS lib ...] [TEST_DEPS lib ...] [ALONE file ...] [ONE_BY_ONE]
#                [PRECOMPILED header ...])
#
# One static library per module folder: every .cpp below src/NAME is compiled into the
# library NAME, headers are included as "NAME/file.h" from src/. The files named ALONE (paths
# below src/NAME) are never batched, so options set on them apply; ONE_BY_ONE batches none of
# the module's files, so that an edit to one rebuilds only that file. PRECOMPILED names the
# project headers (as the files include them) that most of the module's files read: with
# HALCYON_PCH they and the standard headers of HALCYON_PCH_STD are precompiled once for the
# library, and the batching weighs them as already read. Every file of the library depends on
# them then, so they reach the document model (doc/document.h) only where every file reads it
# anyway (the command kit): an edit of the model rebuilds the files that read it, not whole
# libraries. When tests/NAME exists, its .cpp
# files become the test program test_NAME, registered with CTest.
function(halcyon_module name)
  cmake_parse_arguments(M "ONE_BY_ONE" "" "DEPS;TEST_DEPS;ALONE;PRECOMPILED" ${ARGN})
  set(precompiled "")
  if(HALCYON_PCH)
    set(precompiled ${M_PRECOMPILED})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    set(batched ${HALCYON_UNITY})
    if(M_ONE_BY_ONE)
      set(batched OFF)
    endif()
    if(batched)
      set(alone "")
      foreach(file ${M_ALONE})
        list(APPEND alone ${PROJECT_SOURCE_DIR}/src/${name}/${file})
      endforeach()
      if(alone)
        list(REMOVE_ITEM sources ${alone})
      endif()
      if(HALCYON_TESTS)
        halcyon_alone_check(${name} ${sources})
      endif()
      halcyon_unity_batches(${name} sources ${precompiled})
      list(APPEND sources ${alone})
    endif()
    add_library(${name} STATIC ${sources})
    if(batched)
      add_dependencies(${name} unity_${name})
    endif()
    set(scope PUBLIC)
  else()
    # Headers only so far.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${M_DEPS})
  if(precompiled AND sources)
    set(pch_headers "")
    foreach(header ${precompiled})
      list(APPEND pch_headers "\"${header}\"")
    endforeach()
    target_precompile_headers(${name} PRIVATE ${HALCYON_PCH_STD} ${pch_headers})
  endif()

  set(test_dir ${PROJECT_SOURCE_DIR}/tests/${name})
  if(HALCYON_TESTS AND EXISTS ${test_dir})
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${test_dir}/*.cpp)
    if(test_sources)
      add_executable(test_${name} ${test_sources})
      halcyon_test_program(test_${name})
      target_link_libraries(test_${name} PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
      target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
      # A test program that reaches the commands makes its sessions with the program's services.
      if(name STREQUAL "commands" OR "commands" IN_LIST M_DEPS OR "commands" IN_LIST M_TEST_DEPS)
        target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/program_services.cpp)
        target_link_libraries(test_${name} PRIVATE wiring)
      endif()
      halcyon_test_paths(test_${name}
        HALCYON_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/${name}/data"
        HALCYON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      # Read Aloud stays silent in the tests unless a test asks for speech itself.
      gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
        ENVIRONMENT "SCRIVANO_SPEECH=off")
    endif()
  endif()
endfunction()
