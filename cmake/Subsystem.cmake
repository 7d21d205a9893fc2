# One static library per subsystem. Every library has a level (platform 0,
# core 1, screen 2, recfile 3, browse 4, payroll_shared 5, payroll2025 and
# payroll2024 6 (siblings), newyear 9, print 10) and may link only libraries
# of a lower level; a link against an equal or higher level stops the
# configuration.
#
#   mrv_subsystem(NAME core LEVEL 1 DEPS platform [LIBS pugixml::pugixml])
#
# Sources are every .cpp file in the library's folder (subfolders included),
# so adding a file needs no change here.
#
# Precompiled headers: parsing the standard headers (and, in a test program,
# GoogleTest and GoogleMock) is much of what compiling one of our small source
# files costs, so each kind of target parses them once. The first library
# (platform, which every other library links, so they share its compiler
# flags) compiles the library header set and the other libraries reuse it;
# the test programs reuse the test header set, compiled once in an object
# library of their own (mrv_pch_tests). A target whose flags differ from
# those it reuses gets a -Winvalid-pch warning and compiles without it: slower,
# never wrong. -DMRV_PCH=OFF turns them off (to check that every file includes
# what it uses).
option(MRV_PCH "Precompile the standard headers and GoogleTest" ON)
set(MRV_PCH_LIBRARY <algorithm> <array> <cstdint> <cstring> <functional> <memory> <optional> <span> <string>
    <string_view> <vector>)
set(MRV_PCH_TESTS ${MRV_PCH_LIBRARY} <filesystem> <fstream> <map> <sstream> <gtest/gtest.h> <gmock/gmock.h>)

# What every test program is compiled with beyond the build type's flags. In
# the optimised build its debug information is line tables only (-g1): a
# failure's backtrace still names file and line, while full variable
# information for optimised test code, which a debugger mostly shows as
# optimised out, doubled the cost of compiling a test file. The libraries the
# tests link keep the build type's flags.
set(MRV_TEST_OPTIONS $<$<CONFIG:RelWithDebInfo>:-g1>)

# mrv_precompiled_headers(<target> <kind>): <target> reuses the precompiled
# headers of <kind>: LIBRARY the library set, TESTS the test set with the test
# programs' options. The first call of a kind makes its owner: <target> itself
# for LIBRARY, an object library for TESTS.
function(mrv_precompiled_headers target kind)
  if(NOT MRV_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY MRV_PCH_OWNER_${kind})
  if("${owner}" STREQUAL "")
    if(kind STREQUAL "LIBRARY")
      set(owner ${target})
      target_precompile_headers(${owner} PRIVATE ${MRV_PCH_LIBRARY})
    else()
      set(owner mrv_pch_tests)
      file(WRITE ${PROJECT_BINARY_DIR}/${owner}.cpp "")
      add_library(${owner} OBJECT ${PROJECT_BINARY_DIR}/${owner}.cpp)
      target_link_libraries(${owner} PRIVATE GTest::gmock)
      mrv_test_flags(${owner})
      target_precompile_headers(${owner} PRIVATE ${MRV_PCH_TESTS})
    endif()
    set_property(GLOBAL PROPERTY MRV_PCH_OWNER_${kind} ${owner})
  endif()
  if(NOT "${owner}" STREQUAL "${target}")
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# The compiler flags every test program shares: the test options, and the
# lowest library's usage requirements (the feature macros of the system
# headers), which a test program that links no library (an end-to-end test)
# would otherwise lack, so that all of them can use one precompiled header.
function(mrv_test_flags target)
  get_property(lowest GLOBAL PROPERTY MRV_LOWEST_LIBRARY)
  target_compile_options(${target} PRIVATE ${MRV_TEST_OPTIONS}
                         $<TARGET_PROPERTY:${lowest},INTERFACE_COMPILE_OPTIONS>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${lowest},INTERFACE_COMPILE_DEFINITIONS>)
endfunction()

# mrv_test_program(<target>): a test program, or a library of test helpers,
# gets the test programs' flags and precompiled headers.
function(mrv_test_program target)
  mrv_test_flags(${target})
  mrv_precompiled_headers(${target} TESTS)
endfunction()

function(mrv_subsystem)
  cmake_parse_arguments(ARG "" "NAME;LEVEL" "DEPS;LIBS" ${ARGN})
  foreach(dep IN LISTS ARG_DEPS)
    get_property(dep_level GLOBAL PROPERTY MRV_LEVEL_${dep})
    if(dep_level STREQUAL "")
      message(FATAL_ERROR "${ARG_NAME}: unknown subsystem library '${dep}'")
    endif()
    if(NOT dep_level LESS ARG_LEVEL)
      message(FATAL_ERROR "${ARG_NAME} (level ${ARG_LEVEL}) may not link ${dep} (level ${dep_level})")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY MRV_LEVEL_${ARG_NAME} ${ARG_LEVEL})
  get_property(lowest GLOBAL PROPERTY MRV_LOWEST_LIBRARY)
  if("${lowest}" STREQUAL "")
    set_property(GLOBAL PROPERTY MRV_LOWEST_LIBRARY ${ARG_NAME})
  endif()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)  # a library whose first sources are still to come
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  mrv_precompiled_headers(${ARG_NAME} LIBRARY)
endfunction()

# One test program per source folder: every *_test.cpp file in the folder.
#   mrv_tests(NAME core_tests LIBS core)
function(mrv_tests)
  cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${ARG_NAME} PRIVATE MRV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  mrv_test_program(${ARG_NAME})
  include(GoogleTest)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60)
endfunction()
