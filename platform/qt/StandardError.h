// What libraries write on descriptor 2 while Qt starts, held back. Private to platform/qt.
#pragma once

namespace qt {

// Xlib's own I/O error handler, which Qt's xcb backend puts back while it opens the display,
// writes its lines straight to descriptor 2 before it calls exit(). While the application object
// is made (from HoldStandardError to ReleaseHeldStandardError), descriptor 2 is an anonymous
// file; afterwards what it holds goes on to standard error, unless the program ended meanwhile
// with a line of its own.
void HoldStandardError();
void ReleaseHeldStandardError();

// Async-signal-safe: descriptor 2 is standard error again, what was held is dropped. Every end
// at once calls this before its line.
void RestoreStandardError();

}  // namespace qt
