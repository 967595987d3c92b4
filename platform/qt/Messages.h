// Qt's messages while the program runs. Private to platform/qt.
#pragma once

namespace qt {

// From the first thing the program does: Qt's messages are held back until the message loop
// runs (ReleaseHeldMessages), and a fatal one ends the program with one line of its own: before
// the loop, that the window system could not be started; afterwards, through Abandon. What Qt
// says of a display that went away is dropped, and Qt's Wayland backend reporting a broken
// connection ends the program as a lost display does.
void HoldQtMessages();

// Writes what was held and lets every later message through. Any thread.
void ReleaseHeldMessages();

}  // namespace qt
