// The termination signals: a handler that only writes a byte, the watcher thread that acts on it,
// and the close of the main form on the GUI thread.
#include "Signals.h"

#include "platform/qt/QtState.h"
#include "platform/qt/StandardError.h"

#include "platform/Ending.h"
#include "platform/Forms.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace qt {

namespace {
void onSignal(int /*signal*/) {
  // Only async-signal-safe calls here: the watcher thread picks the byte up.
  const int saved = errno;
  const char byte = 1;
  if (write(state.termination.watchPipe[1], &byte, 1) < 0) {
    // The pipe is full: the watcher has more than enough to act on.
  }
  errno = saved;
}

[[noreturn]] void endAtOnce(const char* line) {
  RestoreStandardError();
  WriteProgramLineNow(STDERR_FILENO, line);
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
    pollfd p{state.termination.watchPipe[0], POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready > 0) {
      char bytes[16];
      const ssize_t n = read(state.termination.watchPipe[0], bytes, sizeof bytes);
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
  state.termination.endRequested.store(true);
  const char byte = 1;
  if (write(state.termination.closePipe[1], &byte, 1) < 0) {
    // Full: a close is already pending.
  }
  if (first > 1 || signalsWithin(ending::kCloseGraceSeconds * 1000) > 0) {
    endAtOnce(ending::kSecondSignal);
  }
  endAtOnce(ending::kCloseStalled);
}

}  // namespace

void WatchTerminationSignals() {
  if (pipe2(state.termination.watchPipe, O_CLOEXEC | O_NONBLOCK) != 0 ||
      pipe2(state.termination.closePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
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

void CloseMainFormOnSignals() {
  if (state.termination.closePipe[0] < 0) {
    return;
  }
  auto* notifier = new QSocketNotifier(state.termination.closePipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(state.termination.closePipe[0], bytes, sizeof bytes) > 0) {
    }
    // Before the loop runs, EndRequested keeps it from starting.
    if (TForm* main = Application.MainForm(); main != nullptr && state.guards.loopRunning.load()) {
      main->Close();
    }
  });
}

bool EndRequested() { return state.termination.endRequested.load(); }

}  // namespace qt
