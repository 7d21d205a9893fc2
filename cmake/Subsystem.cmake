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

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)  # a library whose first sources are still to come
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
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
  include(GoogleTest)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60)
endfunction()
