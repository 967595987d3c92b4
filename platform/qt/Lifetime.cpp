// The program's ways out besides closing the main form. The ones that cannot shut down in order
// (the display is gone, an error left a handler half done) end the process at once with status 1
// and a message: _Exit ends the clock's thread with every other, and nothing its ticks touch is
// freed before, so the clock needs no stopping first.
#include "Lifetime.h"

#include "platform/qt/Caches.h"
#include "platform/qt/QtState.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Ending.h"
#include "platform/Forms.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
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

// ---- what libraries write on standard error while Qt starts ----

// Xlib's own I/O error handler, which Qt's xcb backend puts back while it opens the display,
// writes its lines straight to descriptor 2 before it calls exit(). While the application object
// is made, descriptor 2 is an anonymous file; afterwards what it holds goes on to standard
// error, unless the program ended meanwhile with a line of its own.
void holdStandardError() {
  const int held = memfd_create("platonic-stderr", MFD_CLOEXEC);
  const int saved = held >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
  if (saved < 0) {
    if (held >= 0) {
      close(held);
    }
    return;
  }
  std::fflush(stderr);
  qtState.standardError.held = held;
  qtState.standardError.real.store(saved);
  dup2(held, STDERR_FILENO);
}

// Async-signal-safe: descriptor 2 is standard error again, what was held is dropped.
void restoreStandardError() {
  const int saved = qtState.standardError.real.exchange(-1);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
  }
}

void releaseHeldStandardError() {
  const int saved = qtState.standardError.real.load();
  if (saved < 0) {
    return;
  }
  std::fflush(stderr);
  restoreStandardError();
  close(saved);
  char chunk[4096];
  ssize_t n = pread(qtState.standardError.held, chunk, sizeof chunk, 0);
  for (off_t at = 0; n > 0; n = pread(qtState.standardError.held, chunk, sizeof chunk, at)) {
    if (write(STDERR_FILENO, chunk, static_cast<std::size_t>(n)) < 0) {
      break;
    }
    at += n;
  }
  close(qtState.standardError.held);
  qtState.standardError.held = -1;
}

// ---- signals ----

// Past this many seconds after a signal the program ends at once.
constexpr int kCloseGraceSeconds = 3;

void onSignal(int /*signal*/) {
  // Only async-signal-safe calls here: the watcher thread picks the byte up.
  const int saved = errno;
  const char byte = 1;
  if (write(qtState.termination.watchPipe[1], &byte, 1) < 0) {
    // The pipe is full: the watcher has more than enough to act on.
  }
  errno = saved;
}

[[noreturn]] void endAtOnce(const char* line) {
  restoreStandardError();
  if (write(STDERR_FILENO, line, std::strlen(line)) < 0) {
    // Nowhere to say it: end all the same.
  }
  _exit(EXIT_SUCCESS);
}

// Waits on the watcher's pipe for up to `ms` milliseconds (forever when negative); the number of
// signals that came, 0 when none did.
int signalsWithin(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int wait = -1;
    if (ms >= 0) {
      wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count());
      if (wait <= 0) {
        return 0;
      }
    }
    pollfd p{qtState.termination.watchPipe[0], POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready > 0) {
      char bytes[16];
      const ssize_t n = read(qtState.termination.watchPipe[0], bytes, sizeof bytes);
      if (n > 0) {
        return static_cast<int>(n);
      }
    } else if (ready < 0 && errno != EINTR) {
      return 0;
    }
  }
}

// The watcher thread: the first signal asks the GUI thread to close the main form (or keeps the
// loop from starting); the GUI thread gets a bounded time for it.
void watchSignals() {
  const int first = signalsWithin(-1);
  qtState.termination.endRequested.store(true);
  const char byte = 1;
  if (write(qtState.termination.closePipe[1], &byte, 1) < 0) {
    // Full: a close is already pending.
  }
  if (first > 1 || signalsWithin(kCloseGraceSeconds * 1000) > 0) {
    endAtOnce("platonic: a second signal came before the program had closed; it ends at once.\n");
  }
  endAtOnce(
      "platonic: the program had not closed 3 s after the signal (the display does not "
      "answer); it ends at once.\n");
}

void watchSignalsFromNowOn() {
  if (pipe2(qtState.termination.watchPipe, O_CLOEXEC | O_NONBLOCK) != 0 ||
      pipe2(qtState.termination.closePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;  // the signals keep their default action
  }
  std::thread(watchSignals).detach();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t taken;
  sigemptyset(&taken);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal, &action, nullptr);
    sigaddset(&taken, signal);
  }
  // A launcher may hand them down blocked; one that came meanwhile is taken now.
  pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
}

// ---- standard descriptors ----

void giveClosedStandardDescriptorsDevNull() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = open("/dev/null", O_RDWR);  // the lowest free number: this one
      if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    }
  }
}

// ---- Qt's messages ----

constexpr const char* kLost = "the connection to the display was lost";

void releaseHeldMessages() {
  const std::lock_guard lock(qtState.messages.mutex);
  qtState.messages.holding = false;
  std::fputs(qtState.messages.held.c_str(), stderr);
  qtState.messages.held.clear();
  qtState.messages.held.shrink_to_fit();
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Qt's Wayland backend reports a broken connection (the compositor died) with one of these
  // warnings, from whichever thread noticed, and then ends the process itself: the program's own
  // line takes its place, as for a lost X display.
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection "))) {
    Abandon(kLost);
  }
  if (X11ServerGone()) {
    // What Qt says about a display that went away ends in the program's own line.
    if (type == QtFatalMsg) {
      Abandon(kLost);
    }
    return;
  }
  if (type == QtFatalMsg) {
    // Qt's first sentence says what failed; the rest is advice for Qt's own developers.
    QString first = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (const qsizetype stop = first.indexOf(QLatin1String(". ")); stop >= 0) {
      first.truncate(stop);
    }
    const std::string what = first.toStdString();
    if (!qtState.guards.loopRunning.load()) {
      // Qt could not start its platform (a plugin missing, none of those asked for usable).
      std::string tried;
      for (const QByteArray& name : platformsQtWouldTry()) {
        // Appended one at a time: GCC 12 at -O3 warns (-Wrestrict, a false positive) on a C
        // string plus a std::string temporary.
        tried += tried.empty() ? '"' : ';';
        tried += name.toStdString();
      }
      restoreStandardError();
      std::fprintf(stderr,
                   "platonic: the window system could not be started (tried %s\"; Qt: %s): run "
                   "it in a desktop session, or set DISPLAY to a running X server or "
                   "WAYLAND_DISPLAY to a Wayland compositor\n",
                   tried.c_str(), what.c_str());
      std::fflush(stderr);
      std::_Exit(EXIT_FAILURE);
    }
    Abandon(("Qt stopped on an error (" + what + ")").c_str());
  }
  const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
  const std::lock_guard lock(qtState.messages.mutex);
  if (qtState.messages.holding) {
    qtState.messages.held.append(line.constData(), static_cast<std::size_t>(line.size()));
    return;
  }
  std::fputs(line.constData(), stderr);
}

// ---- crashes after the display went away ----

// Libraries do not all survive a display that goes away under them (Mesa's configuration choice
// reads replies that never came): such a crash ends the program as a lost display does. Any
// other crash goes on to the action that was there before.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};
static_assert(std::size(kCrashSignals) == std::extent_v<decltype(QtState::Guards::crashActions)>);

void onCrash(int signal, siginfo_t* /*info*/, void* /*context*/) {
  restoreStandardError();  // also for the report of a crash of another kind
  if (X11ServerGone()) {
    static constexpr char line[] =
        "platonic: the connection to the display was lost; the program ends.\n";
    if (write(STDERR_FILENO, line, sizeof line - 1) < 0) {
      // Nowhere to say it.
    }
    _exit(EXIT_FAILURE);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) {
      sigaction(signal, &qtState.guards.crashActions[i],
                nullptr);  // the fault repeats into it on return
    }
  }
}

void endCrashesOfALostDisplay() {
  struct sigaction action {};
  action.sa_sigaction = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &action, &qtState.guards.crashActions[i]);
  }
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

// ---- exit() while the program runs ----

void onExitWhileRunning() {
  if (qtState.guards.exitGuarded.load()) {
    Abandon(X11ServerGone() ? kLost : "a library ended the program while it ran");
  }
}

// atexit handlers run in reverse order: registered again at each stage, the latest runs before
// the destructors of every static object made up to then.
void guardExitFromHere() { static_cast<void>(std::atexit(onExitWhileRunning)); }

// ---- start-up ----

// Before anything opens a file: a soft limit on open files below what the toolkit, its event
// loop, the GL driver and the display connection need is raised to it; when the hard limit does
// not allow that, one line says so and the process exits with status 1. (Short of descriptors,
// GLib traps and an X reply that carries one is lost, which hangs the program.)
void requireFileDescriptors() {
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

// The first thing the program does. A closed standard descriptor gets /dev/null, so that nothing
// opened later (the X connection) takes its number and receives what is written to it. SIGTERM,
// SIGINT and SIGHUP are caught from here on (see closeMainFormOnSignals). Qt's messages are held
// back until the message loop runs, and a fatal one ends the program with one line of its own; a
// library crashing once the display has gone ends it as a lost display does, and from
// makeApplication on a library calling exit() ends it through Abandon.
void guardProcess() {
  giveClosedStandardDescriptorsDevNull();
  watchSignalsFromNowOn();
  endCrashesOfALostDisplay();
  qInstallMessageHandler(onQtMessage);
}

// Before Qt starts: when no display can be opened for any platform Qt would try, one line on
// standard error says so and how to run the program, and the process exits with status 1.
// Returns whether Qt will start on X11.
bool requireDisplay() {
  std::string tried;
  for (const QByteArray& name : platformsQtWouldTry()) {
    if (name == "xcb") {
      if (canOpenX11Display(tried)) {
        return true;
      }
    } else if (name.startsWith("wayland")) {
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
  std::fprintf(stderr,
               "platonic: no display could be opened (tried%s): run it in a desktop session, or "
               "set DISPLAY to a running X server or WAYLAND_DISPLAY to a Wayland compositor\n",
               tried.c_str());
  std::exit(EXIT_FAILURE);  // nothing is running yet: an ordinary exit
}

// The application object. An exception escaping an event handler (or anything else) ends the
// program through Abandon instead of unwinding through Qt; so does Xlib losing the display.
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
  std::set_terminate(onTerminate);
  // A write to a display that went away is then an error its connection reports (and
  // Abandon handles), not a signal that kills the process.
  std::signal(SIGPIPE, SIG_IGN);
  qtState.guards.exitGuarded.store(true);  // the exits before this one are the program's own
  guardExitFromHere();
  holdStandardError();
  auto application = std::make_unique<GuardedApplication>(argc, argv);
  OnLostX11Connection([] { Abandon("the connection to the display was lost"); });
  releaseHeldStandardError();
  guardExitFromHere();
  return application;
}

// A signal closes the main form on the GUI thread, as its close button does: the loop ends, the
// forms are destroyed in order, the status is 0 (see EndRequested and watchSignals for a signal
// before the loop runs and for a close that does not come).
void closeMainFormOnSignals() {
  if (qtState.termination.closePipe[0] < 0) {
    return;
  }
  auto* notifier =
      new QSocketNotifier(qtState.termination.closePipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(qtState.termination.closePipe[0], bytes, sizeof bytes) > 0) {
    }
    // Before the loop runs, EndRequested keeps it from starting.
    if (TForm* main = Application.MainForm();
        main != nullptr && qtState.guards.loopRunning.load()) {
      main->Close();
    }
  });
}

}  // namespace

std::unique_ptr<QApplication> StartApplication(const std::function<void(bool onX11)>& beforeQt) {
  guardProcess();
  requireFileDescriptors();
  KeepCachesWritable();
  const bool onX11 = requireDisplay();
  beforeQt(onX11);
  if (EndRequested()) {
    std::exit(EXIT_SUCCESS);  // a signal before anything of the toolkit runs: nothing to close
  }
  CloseX11Probe();
  // The program takes nothing from the command line: Qt sees only the program's name.
  std::unique_ptr<QApplication> application = makeApplication(qtState.app.argc, qtState.app.argv);
  closeMainFormOnSignals();
  return application;
}

bool EndRequested() { return qtState.termination.endRequested.load(); }

void GuardMessageLoop(bool running) {
  if (running) {
    guardExitFromHere();
    releaseHeldMessages();
  }
  qtState.guards.loopRunning.store(running);
}

void EndApplication(std::unique_ptr<QApplication> application) {
  ForgetX11Connection();
  application.reset();
  qtState.guards.exitGuarded.store(false);
  releaseHeldMessages();
}

void Abandon(const char* why) {
  restoreStandardError();
  WriteEndingLine(stderr, why);
  std::_Exit(EXIT_FAILURE);  // no static destructors, no atexit handlers
}
