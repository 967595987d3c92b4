# Offscreen rendering tests: the real scene code drawing into Mesa's OSMesa software context,
# behind the window-less platform double, checked pixel by pixel.
find_library(OSMESA_LIBRARY NAMES OSMesa REQUIRED)

add_library(offscreen_support STATIC ${CMAKE_CURRENT_LIST_DIR}/offscreen/OffscreenScene.cpp)
target_include_directories(offscreen_support PUBLIC ${CMAKE_SOURCE_DIR})
# libOSMesa exports the gl* entry points itself; it must come before GLU on the link line so
# that GLU's own GL calls (glMultMatrixd in gluPerspective) bind to it and not to libOpenGL.
target_link_libraries(offscreen_support PUBLIC platonic_core test_fake_platform ${OSMESA_LIBRARY}
                                               ${GLU_LIBRARY})

add_executable(offscreen_tests
  ${CMAKE_CURRENT_LIST_DIR}/offscreen/FrameTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offscreen/PoseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offscreen/PresetTest.cpp)
target_link_libraries(offscreen_tests PRIVATE offscreen_support GTest::gtest_main)

include(GoogleTest)
gtest_discover_tests(offscreen_tests TEST_PREFIX "offscreen." DISCOVERY_TIMEOUT 60)
