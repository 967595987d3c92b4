# The browser build (emcmake cmake, as scripts/web.sh runs it), included from the top CMakeLists
# before it looks for OpenGL: the platform layer over the DOM and WebGL, the GL 1.x layer in place
# of libGL, and the program as one script with its wasm inside (platonic.js); dist/web makes the
# page and the downloads from it.

# Objects, not an archive: PageCalls.cpp defines no symbol the others name (its calls are the
# page's imports), so an archive would leave it, and the calls' JavaScript, out of the link.
add_library(platform_web OBJECT platform/web/PageCalls.cpp platform/web/WebForms.cpp
  platform/web/MMSystem.cpp platform/web/WebContext.cpp platform/web/Accessibility.cpp
  platform/web/WebGlPresenter.cpp)
target_include_directories(platform_web PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_web PUBLIC platform_web_values platform_common gl11_calls
  platform_frame_clock)

# What the page's script calls in the program.
set(web_exports _main _platonic_frame _platonic_client_resized _platonic_menu_command
  _platonic_key_down _platonic_keep_on_area _platonic_form_activated _platonic_form_close _platonic_visibility
  _platonic_context_lost _platonic_context_restored _platonic_test_readings
  _platonic_test_value)
list(JOIN web_exports "," web_exports)
# The page's scripts, run in this order before the program starts: Page.js makes the namespace
# the others add to, Loader.js sets the runtime's hooks last.
set(page_scripts Page MenuBar Dialogs TestHook Loader)
list(TRANSFORM page_scripts PREPEND ${CMAKE_SOURCE_DIR}/platform/web/page/)
list(TRANSFORM page_scripts APPEND .js)
# One SHELL: option each, so CMake does not fold the repeated --pre-js into one.
set(page_script_options ${page_scripts})
list(TRANSFORM page_script_options PREPEND "SHELL:--pre-js ")

# The test hook's readings (app/WebTestHook.cpp) are the program's: it lives beside main.
add_executable(platonic app/main.cpp app/WebTestHook.cpp)
target_link_libraries(platonic PRIVATE platonic_core platform_web)
target_compile_definitions(platonic PRIVATE PLATONIC_VERSION="${PROJECT_VERSION}")
# No threads (pthreads need cross-origin isolation, which file:// and plain web hosts cannot
# give); the one wait, Run's until the main form closes, is asyncified, and only the calls that
# lead to it directly are rewritten. The wasm is inside the script, which a page served from
# file:// can load (a separate .wasm it may not).
target_link_options(platonic PRIVATE
  -sENVIRONMENT=web -sSINGLE_FILE=1 -sFILESYSTEM=0
  -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_FUNCTIONS=${web_exports}
  ${page_script_options})
set_target_properties(platonic PROPERTIES LINK_DEPENDS "${page_scripts}")

add_subdirectory(dist/web)
