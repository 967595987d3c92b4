// The display check: for each platform Qt would try, in its order, whether its display answers:
// the Wayland compositor's socket, or the X server (through x11/X11Connection's probe).
#include "DisplayCheck.h"

#include "platform/qt/decisions/QtPlatforms.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Ending.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qt {

namespace {

// The socket lookup of libwayland-client's wl_display_connect, then a plain connect.
bool canOpenWaylandDisplay(std::string& tried) {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
    return true;  // a connection handed down by the compositor
  }
  QByteArray name = qgetenv("WAYLAND_DISPLAY");
  if (name.isEmpty()) {
    name = "wayland-0";
  }
  tried += " Wayland at \"" + name.toStdString() + "\";";
  QByteArray path = name;
  if (!name.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
      return false;
    }
    path = runtime + '/' + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  const bool open = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return open;
}

bool canOpenX11Display(std::string& tried) {
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    tried += " X11 with DISPLAY unset;";
    return false;
  }
  std::string refusal;
  const bool open = CanOpenX11Display(refusal);
  tried += " X11 at DISPLAY=\"" + display.toStdString() + "\"";
  tried += refusal.empty() ? ";" : ", which refused: " + refusal + ";";
  return open;
}

}  // namespace

std::vector<std::string> PlatformsToTry() {
  return PlatformsQtWouldTry(qgetenv("QT_QPA_PLATFORM").toStdString(),
                             !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                             qgetenv("XDG_SESSION_TYPE").toStdString());
}

bool RequireDisplay() {
  std::string tried;
  for (const std::string& name : PlatformsToTry()) {
    if (name == "xcb") {
      if (canOpenX11Display(tried)) {
        return true;
      }
    } else if (name.starts_with("wayland")) {
      if (canOpenWaylandDisplay(tried)) {
        return false;
      }
    } else {
      return false;  // offscreen, vnc, eglfs...: nothing to check before Qt starts it
    }
  }
  if (!tried.empty()) {
    tried.pop_back();  // the last ';'
  }
  WriteProgramLine(stderr, ending::kNoDisplay, tried.c_str(), ending::kHowToRun);
  std::exit(EXIT_FAILURE);  // nothing is running yet: an ordinary exit
}

}  // namespace qt
