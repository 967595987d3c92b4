// The connection to the X server as the program's ways out see it, and the one property the
// program writes itself. Private to platform/qt.
#pragma once

#include <string>

struct xcb_connection_t;

// Qt's own connection to the X server; null off X11 and while there is no application object.
xcb_connection_t* QtX11Connection();

// Whether an X server answers at DISPLAY: opens a connection and closes it again. A server that
// refuses the connection gives its reason in `refusal` (libxcb would write it on standard error).
bool CanOpenX11Display(std::string& refusal);

// From when the application object exists: Xlib reporting a lost connection calls `lost`, which
// must not return, instead of Xlib's exit().
void OnLostX11Connection(void (*lost)());

// Rewrites the legacy WM_NAME of X window `window` with `title` (UTF-8) in a locale-independent
// encoding: Qt writes it in the locale's, which under LANG=C turns Cyrillic into Latin-1
// mojibake. Nothing off X11, or for a title neither encoding holds (Qt's stays).
void WriteLegacyWindowName(unsigned long window, const std::string& title);

// Whether Qt's connection to the X server has broken; false off X11.
bool X11ConnectionLost();
