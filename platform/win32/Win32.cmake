# The Windows build, included from the top CMakeLists: the Win32 platform layer and
# platonic.exe, linked statically so that it needs only the system's DLLs; the tests under Wine.
set(PLATONIC_WIN32_LINK -static -static-libgcc -static-libstdc++)

# The same compile settings for the layer, its tests and the program: wide (UTF-16) calls.
add_library(platform_win32_settings INTERFACE)
target_compile_definitions(platform_win32_settings INTERFACE UNICODE _UNICODE
                           _WIN32_WINNT=0x0601 WINVER=0x0601)

# What the unit tests link without a window: text conversion, mnemonic captions, DPI scaling.
add_library(platform_win32_logic STATIC platform/win32/Text.cpp platform/win32/Menus.cpp
  platform/win32/Dpi.cpp)
target_include_directories(platform_win32_logic PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_win32_logic PUBLIC platform_common platform_win32_settings)

add_library(platform_win32 STATIC platform/win32/Win32State.cpp platform/win32/Win32Forms.cpp
  platform/win32/WindowProc.cpp platform/win32/Memo.cpp platform/win32/Accessibility.cpp
  platform/win32/AccPropServices.cpp)
target_link_libraries(platform_win32 PUBLIC platform_win32_logic
  PRIVATE ole32 oleacc uuid)
target_link_libraries(platform_win32 INTERFACE opengl32 glu32 winmm gdi32 user32)

add_executable(platonic WIN32 platform/win32/Entry.cpp platform/win32/platonic.rc)
target_include_directories(platonic PRIVATE ${CMAKE_SOURCE_DIR}/platform/win32)
target_link_libraries(platonic PRIVATE platonic_core platform_win32 OpenGL::GL OpenGL::GLU)
# No time stamp in the PE header: two builds of the same sources give the same bytes.
target_link_options(platonic PRIVATE -municode -Wl,--no-insert-timestamp ${PLATONIC_WIN32_LINK})
set_target_properties(platonic PROPERTIES OUTPUT_NAME platonic)

# Tests: the Win32 layer's unit tests (tests/platform/win32) and the program end to end
# (tests/wine), all under Wine in one prefix made once per ctest run (the wine_prefix fixture).
include(CTest)
if(BUILD_TESTING)
  set(PLATONIC_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)
  add_subdirectory(tests/platform/win32)
  add_subdirectory(tests/wine)
endif()
