// The main window destroyed by another X client: the program ends as with a lost display.
// Private to platform/qt.
#pragma once

namespace qt {

// While `running`, an X DestroyNotify for the main form's window or its GL surface, from any
// client but this program's own teardown, stops the clock, releases the current GL context and
// ends the process through Abandon (one line, status 1).
void WatchMainWindow(bool running);

}  // namespace qt
