// The platforms Qt 6 tries when the command line names none, in its order. Toolkit-free: the
// display check (platform/qt/DisplayCheck.cpp) gives it the environment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// `chosen` is QT_QPA_PLATFORM: when it is set, the names it lists (separated by ';', each
// perhaps followed by ':' and options, blanks around a name ignored); else xcb and, in a Wayland
// session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE `sessionType` "wayland"), wayland.
std::vector<std::string> PlatformsQtWouldTry(std::string_view chosen, bool waylandDisplaySet,
                                             std::string_view sessionType);
