# Tests of the real periodic timer (one std::thread per timer): stopping, ticking, ids.
add_executable(timer_tests ${CMAKE_CURRENT_LIST_DIR}/platform/TimerTest.cpp)
target_link_libraries(timer_tests PRIVATE platform_timer GTest::gtest_main)

include(GoogleTest)
gtest_discover_tests(timer_tests TEST_PREFIX "timer." DISCOVERY_TIMEOUT 60)
