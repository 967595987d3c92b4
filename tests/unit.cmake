# Unit tests: the program's own code linked against the recording GL stand-in and the fake
# platform, one executable for all of them.
include(GoogleTest)

add_executable(unit_tests
  ${CMAKE_CURRENT_LIST_DIR}/support/Primitives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shapes/VectorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shapes/SolidsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/RenderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/AnimationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/PresetsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/MainWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/ProgramTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/MenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/AboutWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/MnemonicsTest.cpp)
target_link_libraries(unit_tests PRIVATE
  platonic_core test_fake_platform test_gl_recorder GTest::gtest_main)
gtest_discover_tests(unit_tests TEST_PREFIX "unit." DISCOVERY_MODE PRE_TEST)
