// The X server connection: whether one can be opened before Qt starts, what happens when the one
// Qt holds breaks, and the X windows' sizes and names the program keeps itself. Xlib's header
// comes last: its macros (None, Bool, Status) clash with Qt's.
#include "X11Connection.h"

#include "platform/qt/QtState.h"

#include "platform/qt/decisions/CompoundText.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <array>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <X11/Xlib.h>

namespace qt {

namespace {

// Where the local X server listens (its socket in /tmp/.X11-unix), when DISPLAY names one.
void rememberServerAddress() {
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, nullptr) == 0) {
    return;
  }
  const bool local = host[0] == '\0' || std::strcmp(host, "unix") == 0;
  std::free(host);
  if (!local) {
    return;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int length =
      std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof address.sun_path) {
    return;
  }
  state.x11.serverAddress = address;
  state.x11.serverAddressLength =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length + 1);
}

// Xlib calls this when a read or write on the display fails, then exit() if it returns.
int onLostConnection(Display* /*display*/) {
  state.x11.lost();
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
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  // Asked for the screen, xcb refuses one the server does not have, as Xlib (which Qt opens the
  // display with) does; a negative number it lets through.
  const int error = xcb_connection_has_error(connection);
  const bool open =
      error == 0 && screen >= 0 && screen < xcb_setup_roots_length(xcb_get_setup(connection));
  if (open) {
    state.x11.probeConnection = connection;
    state.x11.probeScreen = screen;
  } else {
    xcb_disconnect(connection);  // also frees a connection that failed
  }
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
  if (error == XCB_CONN_CLOSED_INVALID_SCREEN || (error == 0 && !open)) {
    refusal = "it has no screen " + std::to_string(screen);
  }
  if (open) {
    rememberServerAddress();
  }
  return open;
}

std::string X11RootProperty(const char* name) {
  xcb_connection_t* connection = state.x11.probeConnection;
  std::string value;
  if (connection != nullptr && xcb_connection_has_error(connection) == 0) {
    const int screen = state.x11.probeScreen;
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && roots.rem > 0; ++i) {
      xcb_screen_next(&roots);
    }
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (atom != nullptr && atom->atom != XCB_ATOM_NONE && roots.rem > 0) {
      constexpr std::uint32_t kLongs = 1U << 16U;  // 256 KiB, far above any real resource database
      xcb_get_property_reply_t* property = xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, roots.data->root, atom->atom, XCB_ATOM_STRING, 0, kLongs),
          nullptr);
      if (property != nullptr && property->format == 8) {
        value.assign(static_cast<const char*>(xcb_get_property_value(property)),
                     static_cast<std::size_t>(xcb_get_property_value_length(property)));
      }
      std::free(property);
    }
    std::free(atom);
  }
  return value;
}

void CloseX11Probe() {
  if (state.x11.probeConnection != nullptr) {
    xcb_disconnect(state.x11.probeConnection);
    state.x11.probeConnection = nullptr;
  }
}

void OnLostX11Connection(void (*lost)()) {
  state.x11.lost = lost;
  // Replaces the handler Qt's xcb backend installs when it opens the display.
  XSetIOErrorHandler(onLostConnection);
  state.x11.qtConnection.store(QtX11Connection());
}

void ForgetX11Connection() { state.x11.qtConnection.store(nullptr); }

bool KeepX11WindowSize(unsigned long window, int width, int height) {
  xcb_connection_t* connection = QtX11Connection();
  const auto id = static_cast<xcb_window_t>(window);
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  if (geometry == nullptr) {
    return false;  // the window is gone
  }
  const bool same = geometry->width == width && geometry->height == height;
  std::free(geometry);
  if (!same) {
    const std::array<std::uint32_t, 2> size{static_cast<std::uint32_t>(width),
                                            static_cast<std::uint32_t>(height)};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size.data());
    xcb_flush(connection);
  }
  return same;
}

bool X11ConnectionLost() {
  xcb_connection_t* connection = state.x11.qtConnection.load();
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

bool X11ServerGone() {
  if (state.x11.qtConnection.load() != nullptr) {
    return X11ConnectionLost();
  }
  if (state.x11.serverAddressLength == 0) {
    return false;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  const bool refused = connect(fd, reinterpret_cast<const sockaddr*>(&state.x11.serverAddress),
                               state.x11.serverAddressLength) != 0;
  close(fd);
  return refused;
}

}  // namespace qt
