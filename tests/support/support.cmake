# Test doubles shared by the unit and offscreen tests.
add_library(test_calllog STATIC ${CMAKE_CURRENT_LIST_DIR}/CallLog.cpp)
target_include_directories(test_calllog PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})

add_library(test_fake_platform STATIC ${CMAKE_CURRENT_LIST_DIR}/FakePlatform.cpp)
target_link_libraries(test_fake_platform PUBLIC test_calllog platform_common)

# GL and GLU replaced at link time by recorders that write into the call log.
add_library(test_gl_recorder STATIC ${CMAKE_CURRENT_LIST_DIR}/GlRecorder.cpp)
target_link_libraries(test_gl_recorder PUBLIC test_calllog)
