// The bounded greeting that tells whether a D-Bus bus answers, and the addresses Qt is given in
// place of buses that do not.
#include "Buses.h"

#include "platform/qt/Signals.h"
#include "platform/qt/decisions/BusAddress.h"

#include "platform/Ending.h"
#include "platform/qt/x11/X11Connection.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qt {

namespace {

constexpr std::chrono::milliseconds kAnswerBound{2000};

// Where a bus that does not answer is replaced: connecting fails at once, and libdbus starts no
// bus of its own for an address that is set.
constexpr const char* kNoBus = "unix:path=/dev/null/no-bus";

enum class Greeting { answered, silent, unreachable };

// One address of a bus (its socket from UnixBusSocketOf). The greeting is the first thing a
// client sends, the NUL byte and an AUTH line; a bus that is alive answers it at once. Other
// kinds of address are taken as answering.
Greeting greet(std::string_view address) {
  const std::optional<UnixBusSocket> socketOf = UnixBusSocketOf(address);
  if (!socketOf) {
    return Greeting::answered;
  }
  const std::string& path = socketOf->path;
  const bool abstract = socketOf->abstract;
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL byte
  if (path.empty() || offset + path.size() >= sizeof sa.sun_path) {
    return Greeting::answered;
  }
  std::memcpy(sa.sun_path + offset, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return Greeting::answered;
  }
  Greeting result = Greeting::silent;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&sa), length) != 0 && errno != EAGAIN) {
    result = Greeting::unreachable;  // refused at once, as libdbus will be
  } else {
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    for (const char digit : std::to_string(getuid())) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
      hello += hex;
    }
    hello += "\r\n";
    const auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
    std::size_t sent = 0;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || EndRequested()) {
        break;  // a signal came: the program ends before it would ask the bus anything
      }
      pollfd p{fd, static_cast<short>(sent < hello.size() ? POLLOUT : POLLIN), 0};
      constexpr int kSliceMs = 50;  // how soon a signal is noticed while waiting
      const int ready = poll(&p, 1, std::min(kSliceMs, static_cast<int>(left.count())));
      if (ready < 0 && errno == EINTR) {
        continue;
      }
      if (ready <= 0) {
        continue;
      }
      if (sent < hello.size()) {
        const ssize_t n = send(fd, hello.data() + sent, hello.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN) {
          result = Greeting::unreachable;
          break;
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        continue;
      }
      char reply[64];
      const ssize_t n = recv(fd, reply, sizeof reply, 0);
      if (n >= 0 || errno != EAGAIN) {
        result = Greeting::answered;  // a line, or a closed connection libdbus reports at once
        break;
      }
    }
  }
  close(fd);
  return result;
}

// A bus address may list several, tried in order until one connects.
bool silent(const QByteArray& addresses) {
  for (const QByteArray& address : addresses.split(';')) {
    const Greeting g = greet(std::string_view(address.constData(), address.size()));
    if (g != Greeting::unreachable) {
      return g == Greeting::silent;
    }
  }
  return false;
}

}  // namespace

void SkipBusesThatDoNotAnswer(bool onX11) {
  const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  if (!session.isEmpty() && silent(session) && !EndRequested()) {
    WriteProgramLine(stderr, ending::kSilentBus, "session", session.constData());
    qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
  }
  // On X11 Qt also connects to the accessibility bus named on the root window, unless the
  // environment names one.
  if (onX11 && qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
    const QByteArray atSpi = QByteArray::fromStdString(X11RootProperty("AT_SPI_BUS"));
    if (!atSpi.isEmpty() && silent(atSpi) && !EndRequested()) {
      WriteProgramLine(stderr, ending::kSilentBus, "accessibility", atSpi.constData());
      qputenv("AT_SPI_BUS_ADDRESS", kNoBus);
    }
  }
}

}  // namespace qt
