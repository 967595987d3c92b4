// The screen density the windows are scaled by, kept within what a screen can show.
// Private to platform/qt.
#pragma once

namespace qt {

// Before Qt starts: an X resource Xft.dpi, or a QT_FONT_DPI or QT_SCALE_FACTOR, that would scale
// the windows by less than half or more than eight times their designed size (or by nothing
// that is a number) is overridden for this process with the nearest sane value, through the
// variables Qt reads (Xft.dpi only when the program runs on X11, as the display check found).
// The desktop's settings are left as they are.
void KeepDensitySane(bool onX11);

}  // namespace qt
