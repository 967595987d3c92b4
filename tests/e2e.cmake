# End-to-end tests: the real program on a private Xvfb (one per test file, so files run in
# parallel), driven with xdotool and checked from screenshots. Each file starts its own server
# through -displayfd and never touches the caller's display.
find_program(E2E_XVFB Xvfb)
find_program(E2E_XDOTOOL xdotool)
find_program(E2E_OPENBOX openbox)
find_program(E2E_IMPORT import)
find_program(E2E_XWININFO xwininfo)
find_program(E2E_XPROP xprop)
find_program(E2E_WESTON weston)

if(E2E_XVFB AND E2E_XDOTOOL AND E2E_OPENBOX AND E2E_IMPORT AND E2E_XWININFO AND E2E_XPROP
   AND E2E_WESTON)
  foreach(name first_window keys solids commands about hidpi wayland)
    add_test(NAME e2e_${name}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_${name}.py
                     $<TARGET_FILE:platonic>)
    set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 120 LABELS e2e)
  endforeach()
elseif(NOT PLATONIC_SKIP_E2E)
  message(FATAL_ERROR "End-to-end tests need Xvfb, xdotool, openbox, ImageMagick, x11-utils and weston "
                      "(./test.sh installs them); configure with -DPLATONIC_SKIP_E2E=ON to go without")
endif()
