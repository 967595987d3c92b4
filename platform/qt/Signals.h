// SIGTERM, SIGINT and SIGHUP: they end the program as closing its main form does, with status 0.
// Private to platform/qt.
#pragma once

namespace qt {

// From the first thing the program does: the signals are caught, and a thread of their own
// watches for them. The first one asks for the end (EndRequested); when the program has not
// ended three seconds after it, or a second one comes, it ends at once with status 0 and a line
// saying so.
void WatchTerminationSignals();

// Once the application object exists: a signal closes the main form on the GUI thread, as its
// close button does: the loop ends, the forms are destroyed in order, the status is 0. One that
// comes before the loop runs keeps it from starting (EndRequested).
void CloseMainFormOnSignals();

// Whether a signal has asked the program to end. Any thread.
bool EndRequested();

}  // namespace qt
