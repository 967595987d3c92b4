// Windows on an X screen of 8 bits or fewer a pixel, where Qt's raster windows cannot draw.
// Private to platform/qt.
#pragma once

namespace qt {

// Once the application object exists: on such a screen the program's windows (forms and menus)
// are drawn by the program itself, each rendered into an image and written to its X window in
// the window's own pixel values; Qt's failing attempts at drawing them are kept quiet. Does
// nothing on any other screen.
void DrawWindowsOnShallowScreen();

}  // namespace qt
