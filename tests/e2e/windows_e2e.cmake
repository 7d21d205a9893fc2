# End-to-end tests of the windows and the message box: windows_demo under tmux.
add_executable(windows_demo ${CMAKE_CURRENT_LIST_DIR}/windows_demo.cpp)
target_link_libraries(windows_demo PRIVATE screen)
add_executable(windows_e2e_tests ${CMAKE_CURRENT_LIST_DIR}/windows_e2e_test.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/tmux_session.cpp)
target_link_libraries(windows_e2e_tests PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(windows_e2e_tests PRIVATE
  WINDOWS_DEMO="$<TARGET_FILE:windows_demo>"
  TMUX_PROGRAM="${TMUX_PROGRAM}")
add_dependencies(windows_e2e_tests windows_demo)
gtest_discover_tests(windows_e2e_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
