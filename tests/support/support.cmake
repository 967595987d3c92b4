# Test doubles shared by the unit and offscreen tests.
add_library(test_calllog STATIC ${CMAKE_CURRENT_LIST_DIR}/CallLog.cpp)
target_include_directories(test_calllog PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})

add_library(test_fake_platform STATIC ${CMAKE_CURRENT_LIST_DIR}/FakePlatform.cpp)
target_link_libraries(test_fake_platform PUBLIC test_calllog platform_common)
