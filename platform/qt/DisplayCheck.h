// The display the program starts on, checked before Qt starts. Private to platform/qt.
#pragma once

#include <string>
#include <vector>

namespace qt {

// The platforms Qt will try, in its order, as this process's environment sets them
// (PlatformsQtWouldTry, platform/qt/decisions/QtPlatforms.h).
std::vector<std::string> PlatformsToTry();

// When no display can be opened for any platform Qt would try, one line on standard error says so
// and how to run the program, and the process exits with status 1; a server that refuses the
// connection gives its reason there. Returns whether Qt will start on X11. The X11 check keeps its
// connection for the root-window reads until CloseX11Probe (x11/X11Connection.h).
bool RequireDisplay();

}  // namespace qt
