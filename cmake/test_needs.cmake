# halcyon_test_needs()
#
# Resolves HALCYON_TESTS and HALCYON_BENCHES (ON, OFF or AUTO) by what their build needs beyond
# the programs' own libraries, each need found here and named by its Debian package:
#   the tests       libgtest-dev, libgmock-dev, libhyphen-dev (the hyphenation check), python3
#                   (the interface catalog check)
#   the benchmarks  libbenchmark-dev
# AUTO turns a set on only when nothing it needs is missing and otherwise says which packages
# are; ON stops the configure naming them. `scripts/setup --tests` installs them all. Either way
# nothing here changes how the libraries and programs are compiled.
#
# Leaves HALCYON_LIBHYPHEN, HALCYON_LIBHYPHEN_INCLUDE and Python3_EXECUTABLE for the tests.
macro(halcyon_test_needs)
  set(halcyon_tests_missing "")
  if(HALCYON_TESTS)
    find_package(GTest QUIET)
    if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
      list(APPEND halcyon_tests_missing libgtest-dev)
    endif()
    if(NOT TARGET GTest::gmock)
      list(APPEND halcyon_tests_missing libgmock-dev)
    endif()
    find_library(HALCYON_LIBHYPHEN hyphen)
    find_path(HALCYON_LIBHYPHEN_INCLUDE hyphen.h)
    if(NOT HALCYON_LIBHYPHEN OR NOT HALCYON_LIBHYPHEN_INCLUDE)
      list(APPEND halcyon_tests_missing libhyphen-dev)
    endif()
    find_package(Python3 COMPONENTS Interpreter QUIET)
    if(NOT Python3_Interpreter_FOUND)
      list(APPEND halcyon_tests_missing python3)
    endif()
  endif()
  halcyon_resolve_set(HALCYON_TESTS tests "${halcyon_tests_missing}")

  set(halcyon_benches_missing "")
  if(HALCYON_BENCHES)
    find_package(benchmark QUIET)
    if(NOT TARGET benchmark::benchmark OR NOT TARGET benchmark::benchmark_main)
      list(APPEND halcyon_benches_missing libbenchmark-dev)
    endif()
  endif()
  halcyon_resolve_set(HALCYON_BENCHES benchmarks "${halcyon_benches_missing}")
endmacro()

# Sets `option` to ON or OFF for the set `what` given the packages it lacks (see above).
macro(halcyon_resolve_set option what missing)
  if(NOT ${option})
    set(${option} OFF)
  elseif("${missing}" STREQUAL "")
    set(${option} ON)
  else()
    set(halcyon_missing_text "${missing}")
    list(LENGTH halcyon_missing_text halcyon_missing_count)
    list(JOIN halcyon_missing_text ", " halcyon_missing_text)
    if(halcyon_missing_count EQUAL 1)
      set(halcyon_missing_text "the Debian package ${halcyon_missing_text}")
      set(halcyon_missing_it it)
    else()
      set(halcyon_missing_text "the Debian packages ${halcyon_missing_text}")
      set(halcyon_missing_it them)
    endif()
    if(${option} STREQUAL "AUTO")
      set(${option} OFF)
      message(STATUS "The ${what} are left out: this machine lacks ${halcyon_missing_text} "
                     "(scripts/setup --tests installs ${halcyon_missing_it})")
    else()
      message(FATAL_ERROR "${option} is ON but the ${what} need ${halcyon_missing_text}: "
                          "install ${halcyon_missing_it} with scripts/setup --tests")
    endif()
  endif()
endmacro()
