// The X server connection: whether one can be opened before Qt starts, and what happens when the
// one Qt holds breaks. Xlib's header comes last: its macros (None, Bool, Status) clash with Qt's.
#include "X11Connection.h"

#include "platform/CompoundText.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

void (*lostHandler)() = nullptr;

// Xlib calls this when a read or write on the display fails, then exit() if it returns.
int onLostConnection(Display* /*display*/) {
  lostHandler();
  return 0;
}

}  // namespace

xcb_connection_t* QtX11Connection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

void WriteLegacyWindowName(unsigned long window, const std::string& title) {
  xcb_connection_t* connection = QtX11Connection();
  const std::optional<LegacyText> text = ToLegacyText(title);
  if (connection == nullptr || !text) {
    return;
  }
  xcb_atom_t type = XCB_ATOM_STRING;
  if (text->compound) {
    static constexpr std::string_view name = "COMPOUND_TEXT";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.data()), nullptr);
    if (atom == nullptr) {
      return;
    }
    type = atom->atom;
    std::free(atom);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      XCB_ATOM_WM_NAME, type, 8, static_cast<std::uint32_t>(text->bytes.size()),
                      text->bytes.data());
  xcb_flush(connection);
}

bool CanOpenX11Display(std::string& refusal) {
  // libxcb writes a refusing server's reason straight to descriptor 2: it goes into a pipe for
  // the time of the attempt, and the caller puts it into the program's own line. Nothing else
  // runs yet, so no other thread writes to standard error meanwhile.
  int reason[2] = {-1, -1};
  const int saved = dup(STDERR_FILENO);
  const bool captured = saved >= 0 && pipe2(reason, O_CLOEXEC | O_NONBLOCK) == 0 &&
                        dup2(reason[1], STDERR_FILENO) == STDERR_FILENO;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool open = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // also frees a connection that failed
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (reason[1] >= 0) {
    close(reason[1]);
  }
  if (reason[0] >= 0) {
    std::array<char, 512> text{};
    const ssize_t n = captured ? read(reason[0], text.data(), text.size()) : 0;
    refusal.assign(text.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    close(reason[0]);
  }
  while (!refusal.empty() && (refusal.back() == '\0' ||
                              std::isspace(static_cast<unsigned char>(refusal.back())) != 0)) {
    refusal.pop_back();  // libxcb ends it with a new line
  }
  return open;
}

void OnLostX11Connection(void (*lost)()) {
  lostHandler = lost;
  // Replaces the handler Qt's xcb backend installs when it opens the display.
  XSetIOErrorHandler(onLostConnection);
}

bool X11ConnectionLost() {
  xcb_connection_t* connection = QtX11Connection();
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}
