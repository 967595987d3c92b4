// The display the program starts on, checked before Qt starts. Private to platform/qt.
#pragma once

#include <QByteArrayList>

// The platforms Qt 6 tries when the command line names none: QT_QPA_PLATFORM when it is set
// (names separated by ';', each perhaps followed by ':' and options), else xcb and, in a Wayland
// session, wayland.
QByteArrayList PlatformsQtWouldTry();

// When no display can be opened for any platform Qt would try, one line on standard error says so
// and how to run the program, and the process exits with status 1; a server that refuses the
// connection gives its reason there. Returns whether Qt will start on X11. The X11 check keeps its
// connection for the root-window reads until CloseX11Probe (x11/X11Connection.h).
bool RequireDisplay();
