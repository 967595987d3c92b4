// The crash handler for a lost display, the guarded application object, the terminate and exit()
// handlers, and Abandon, the end at once with status 1 and a line.
#include "Guards.h"

#include "platform/qt/Messages.h"
#include "platform/qt/QtState.h"
#include "platform/qt/StandardError.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Ending.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <type_traits>

#include <unistd.h>

namespace qt {

namespace {

// Libraries do not all survive a display that goes away under them (Mesa's configuration choice
// reads replies that never came): such a crash ends the program as a lost display does. Any
// other crash goes on to the action that was there before.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};
static_assert(std::size(kCrashSignals) == std::extent_v<decltype(QtState::Guards::crashActions)>);

void onCrash(int signal, siginfo_t* /*info*/, void* /*context*/) {
  RestoreStandardError();  // also for the report of a crash of another kind
  if (X11ServerGone()) {
    WriteEndingLineNow(STDERR_FILENO, ending::kLostDisplay);
    _exit(EXIT_FAILURE);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) {
      sigaction(signal, &state.guards.crashActions[i],
                nullptr);  // the fault repeats into it on return
    }
  }
}

class GuardedApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (...) {
      Abandon(CauseWithError(ending::kEscapedHandler, std::current_exception()).c_str());
    }
  }
};

void onTerminate() {
  Abandon(CauseWithError(ending::kNothingHandled, std::current_exception()).c_str());
}

void onExitWhileRunning() {
  if (state.guards.exitGuarded.load()) {
    Abandon(X11ServerGone() ? ending::kLostDisplay : ending::kLibraryExit);
  }
}

}  // namespace

void EndCrashesOfALostDisplay() {
  struct sigaction action {};
  action.sa_sigaction = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &action, &state.guards.crashActions[i]);
  }
}

void GuardAgainstEscapingErrors() {
  std::set_terminate(onTerminate);
  // A write to a display that went away is then an error its connection reports (and
  // Abandon handles), not a signal that kills the process.
  std::signal(SIGPIPE, SIG_IGN);
  state.guards.exitGuarded.store(true);  // the exits before this one are the program's own
  GuardExitFromHere();
}

std::unique_ptr<QApplication> MakeGuardedApplication(int& argc, char** argv) {
  return std::make_unique<GuardedApplication>(argc, argv);
}

void GuardExitFromHere() { static_cast<void>(std::atexit(onExitWhileRunning)); }

void GuardMessageLoop(bool running) {
  if (running) {
    GuardExitFromHere();
    ReleaseHeldMessages();
  }
  state.guards.loopRunning.store(running);
}

void EndApplication(std::unique_ptr<QApplication> application) {
  ForgetX11Connection();
  application.reset();
  state.guards.exitGuarded.store(false);
  ReleaseHeldMessages();
  ReleaseHeldStandardError();  // a program that ended before its first frame
}

void Abandon(const char* why) {
  RestoreStandardError();
  WriteEndingLine(stderr, why);
  std::_Exit(EXIT_FAILURE);  // no static destructors, no atexit handlers
}

}  // namespace qt
