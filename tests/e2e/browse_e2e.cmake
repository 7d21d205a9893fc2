# End-to-end test of the file browser: browse_demo under tmux.
add_executable(browse_demo ${CMAKE_CURRENT_LIST_DIR}/browse_demo.cpp)
target_link_libraries(browse_demo PRIVATE browse)
add_executable(browse_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/browse_e2e_test.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/tmux_session.cpp)
target_link_libraries(browse_e2e_tests PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(browse_e2e_tests PRIVATE
  BROWSE_DEMO="$<TARGET_FILE:browse_demo>"
  TMUX_PROGRAM="${TMUX_PROGRAM}")
add_dependencies(browse_e2e_tests browse_demo)
gtest_discover_tests(browse_e2e_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
