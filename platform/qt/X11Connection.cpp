// The X server connection: whether one can be opened before Qt starts, and what happens when the
// one Qt holds breaks. Xlib's header comes last: its macros (None, Bool, Status) clash with Qt's.
#include "X11Connection.h"

#include "Lifetime.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <X11/Xlib.h>

namespace {

// Xlib calls this when a read or write on the display fails, then exit() if it returns.
int onLostConnection(Display* /*display*/) { Abandon("the connection to the display was lost"); }

}  // namespace

bool CanOpenX11Display() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool open = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // also frees a connection that failed
  return open;
}

void AbandonOnLostX11Connection() {
  // Replaces the handler Qt's xcb backend installs when it opens the display.
  XSetIOErrorHandler(onLostConnection);
}

bool X11ConnectionLost() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}
