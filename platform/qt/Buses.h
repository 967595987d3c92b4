// The D-Bus buses Qt's accessibility bridge connects to, checked before it does. Private to
// platform/qt.
#pragma once

namespace qt {

// Before the application object exists; onX11 when Qt will start on X11. libdbus waits without a
// bound for a bus that accepts the connection and then never answers (a stopped session bus, a
// stale AT_SPI_BUS address on the root window), and Qt asks both from the first accessibility query
// on the GUI thread. A bus that does not answer its greeting within two seconds is taken as absent
// instead: one line on standard error says so, and the program runs without it (screen readers
// cannot reach it).
void SkipBusesThatDoNotAnswer(bool onX11);

}  // namespace qt
