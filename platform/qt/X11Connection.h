// The connection to the X server as the program's ways out see it. Private to platform/qt.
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

// Whether Qt's connection to the X server has broken; false off X11.
bool X11ConnectionLost();
