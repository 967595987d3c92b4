// The program's ways out besides closing the main form. Every one of them stops the clock before
// anything its ticks touch can go away; the ones that cannot shut down in order (the display is
// gone, an error left a handler half done) end the process at once with status 1 and a message.
#include "Lifetime.h"

#include "X11Connection.h"

#include "platform/Forms.h"
#include "platform/MMSystem.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// ---- a display to start on ----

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

// The platforms Qt 6 tries when the command line names none: QT_QPA_PLATFORM when it is set
// (names separated by ';', each perhaps followed by ':' and options), else xcb and, in a Wayland
// session, wayland.
QByteArrayList platformsQtWouldTry() {
  QByteArrayList names;
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  if (!chosen.isEmpty()) {
    for (const QByteArray& entry : chosen.split(';')) {
      names << entry.split(':').first().trimmed();
    }
    return names;
  }
  names << "xcb";
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland") {
    names << "wayland";
  }
  return names;
}

// ---- signals ----

int signalPipe[2] = {-1, -1};

void onSignal(int /*signal*/) {
  // Only async-signal-safe calls here: the GUI thread picks the byte up.
  const int saved = errno;
  const char byte = 1;
  if (write(signalPipe[1], &byte, 1) < 0) {
    // The pipe is full: a close is already pending.
  }
  errno = saved;
}

// ---- errors escaping handlers ----

class GuardedApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (const std::exception& error) {
      const std::string why =
          std::string("an error escaped an event handler (") + error.what() + ")";
      Abandon(why.c_str());
    } catch (...) {
      Abandon("an error escaped an event handler");
    }
  }
};

void onTerminate() {
  std::string why = "an error nothing handled";
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      why += std::string(" (") + e.what() + ")";
    } catch (...) {
    }
  }
  Abandon(why.c_str());
}

// ---- Qt's own way out of a broken Wayland connection ----

QtMessageHandler qtMessages = nullptr;

// Qt's Wayland backend reports a broken connection (the compositor died) with one of these
// warnings, from whichever thread noticed, and then ends the process itself. The program's own
// line takes its place, with the clock stopped first, as for a lost X display.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection "))) {
    Abandon("the connection to the display was lost");
  }
  if (qtMessages != nullptr) {
    qtMessages(type, context, message);
  }
}

// ---- exit() during the loop ----

std::atomic<bool> loopRunning{false};

void onExitDuringLoop() {
  if (loopRunning.load()) {
    Abandon(X11ConnectionLost() ? "the connection to the display was lost"
                                : "a library ended the program while it ran");
  }
}

}  // namespace

void RequireFileDescriptors() {
  // It runs with some 15 open; the rest is room for what a GL driver or a plug-in adds.
  constexpr rlim_t kNeeded = 64;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kNeeded) {
    return;
  }
  if (limit.rlim_max >= kNeeded) {  // RLIM_INFINITY too
    limit.rlim_cur = kNeeded;
    if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
      return;
    }
  }
  std::fprintf(stderr,
               "platonic: the limit on open files (%llu) is below the %llu it needs: raise it "
               "(ulimit -n)\n",
               static_cast<unsigned long long>(limit.rlim_max),
               static_cast<unsigned long long>(kNeeded));
  std::exit(EXIT_FAILURE);
}

void RequireDisplay() {
  std::string tried;
  for (const QByteArray& name : platformsQtWouldTry()) {
    if (name == "xcb") {
      if (canOpenX11Display(tried)) {
        return;
      }
    } else if (name.startsWith("wayland")) {
      if (canOpenWaylandDisplay(tried)) {
        return;
      }
    } else {
      return;  // offscreen, vnc, eglfs...: nothing to check before Qt starts it
    }
  }
  if (!tried.empty()) {
    tried.pop_back();  // the last ';'
  }
  std::fprintf(stderr,
               "platonic: no display could be opened (tried%s): run it in a desktop session, or "
               "set DISPLAY to a running X server or WAYLAND_DISPLAY to a Wayland compositor\n",
               tried.c_str());
  std::exit(EXIT_FAILURE);  // nothing is running yet: an ordinary exit
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
  std::set_terminate(onTerminate);
  // A write to a display that went away is then an error its connection reports (and
  // Abandon handles), not a signal that kills the process.
  std::signal(SIGPIPE, SIG_IGN);
  qtMessages = qInstallMessageHandler(onQtMessage);
  auto application = std::make_unique<GuardedApplication>(argc, argv);
  OnLostX11Connection([] { Abandon("the connection to the display was lost"); });
  return application;
}

void CloseMainFormOnSignals() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;  // the signals keep their default action
  }
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (TForm* main = Application.MainForm()) {
      main->Close();
    }
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal, &action, nullptr);
  }
}

void GuardMessageLoop(bool running) {
  // Registered once, as late as possible: atexit handlers run in reverse order, so this one runs
  // before the destructors of every static object made before the loop started.
  static const bool registered = std::atexit(onExitDuringLoop) == 0;
  static_cast<void>(registered);
  loopRunning.store(running);
}

void Abandon(const char* why) {
  KillAllTimers();
  std::fprintf(stderr, "platonic: %s; the program ends.\n", why);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);  // no static destructors, no atexit handlers
}
