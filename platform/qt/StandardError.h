// What libraries write on descriptor 2 while Qt starts, held back. Private to platform/qt.
#pragma once

namespace qt {

// Xlib's own I/O error handler, which Qt's xcb backend puts back while it opens the display,
// writes its lines straight to descriptor 2 before it calls exit(), and Mesa writes its own
// ("failed to create drawable") when the server goes away while a GL surface is made. From
// before the application object is made until the main form's first frame (or the line that it
// has no context to draw with, or the application's end), descriptor 2 is an anonymous file;
// then what it holds goes on to standard error, unless the program ended meanwhile with a line
// of its own. Releasing again does nothing.
void HoldStandardError();
void ReleaseHeldStandardError();

// Async-signal-safe: descriptor 2 is standard error again, what was held is dropped. Every end
// at once calls this before its line.
void RestoreStandardError();

}  // namespace qt
