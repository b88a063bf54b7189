# halcyon_module(NAME [DEPS lib ...] [TEST_DEPS lib ...])
#
# One static library per module folder: every .cpp below src/NAME is compiled into the
# library NAME, headers are included as "NAME/file.h" from src/. When tests/NAME exists,
# its .cpp files become the test program test_NAME, registered with CTest.
function(halcyon_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # Headers only so far.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${M_DEPS})

  set(test_dir ${PROJECT_SOURCE_DIR}/tests/${name})
  if(HALCYON_TESTS AND EXISTS ${test_dir})
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${test_dir}/*.cpp)
    if(test_sources)
      add_executable(test_${name} ${test_sources})
      target_link_libraries(test_${name} PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
      target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
      target_compile_definitions(test_${name} PRIVATE
        HALCYON_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/${name}/data"
        HALCYON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      # Read Aloud stays silent in the tests unless a test asks for speech itself.
      gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
        ENVIRONMENT "SCRIVANO_SPEECH=off")
    endif()
  endif()
endfunction()
