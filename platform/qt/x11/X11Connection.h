// The connection to the X server as the program's ways out see it, and the one property the
// program writes itself. Private to platform/qt.
#pragma once

#include <string>

struct xcb_connection_t;

namespace qt {

// Qt's own connection to the X server; null off X11 and while there is no application object.
xcb_connection_t* QtX11Connection();

// Whether an X server answers at DISPLAY and has the screen it names: opens a connection and
// keeps it, when the server answers, for X11RootProperty until CloseX11Probe. A server that refuses
// the connection gives its reason in `refusal` (libxcb would write it on standard error), as does
// one without that screen. Remembers where a local server listens, for X11ServerGone.
bool CanOpenX11Display(std::string& refusal);

// The root window's string property `name` (up to 256 KiB) on the screen DISPLAY names, over the
// display check's connection; empty when it has none, no server answers or there was no check.
std::string X11RootProperty(const char* name);

// Closes the display check's connection; before Qt opens its own.
void CloseX11Probe();

// From when the application object exists: Xlib reporting a lost connection calls `lost`, which
// must not return, instead of Xlib's exit(). Remembers Qt's connection for the checks below
// until ForgetX11Connection (before the application object goes).
void OnLostX11Connection(void (*lost)());
void ForgetX11Connection();

// Rewrites the legacy WM_NAME of X window `window` with `title` (UTF-8) in a locale-independent
// encoding: Qt writes it in the locale's, which under LANG=C turns Cyrillic into Latin-1
// mojibake. Nothing off X11, or for a title neither encoding holds (Qt's stays).
void WriteLegacyWindowName(unsigned long window, const std::string& title);

// Whether X window `window` has `width` x `height` device pixels on the server, over Qt's
// connection; if not, it is resized to that. False when the window is gone.
bool KeepX11WindowSize(unsigned long window, int width, int height);

// Whether Qt's connection to the X server has broken; false off X11. Async-signal-safe.
bool X11ConnectionLost();

// Whether the X server the program started on is gone: Qt's connection has broken or, before Qt
// has one, the local server no longer accepts connections. False off X11 and for a remote
// server Qt is not yet connected to. Async-signal-safe.
bool X11ServerGone();

}  // namespace qt
