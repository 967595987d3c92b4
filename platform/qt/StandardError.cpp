// Descriptor 2 held in an anonymous file while Qt starts, and let out or dropped afterwards.
#include "StandardError.h"

#include "platform/qt/QtState.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace qt {

void HoldStandardError() {
  const int held = memfd_create("platonic-stderr", MFD_CLOEXEC);
  // The copy takes number 3 or higher, so it never lands on a standard descriptor.
  const int saved = held >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
  if (saved < 0) {
    if (held >= 0) {
      close(held);
    }
    return;
  }
  std::fflush(stderr);
  state.standardError.held = held;
  // Stored before descriptor 2 is switched, so a handler that interrupts in between already finds
  // what to put back.
  state.standardError.real.store(saved);
  dup2(held, STDERR_FILENO);
}

void RestoreStandardError() {
  // The exchange lets a single caller do the restoring; a later one gets -1 and changes nothing.
  const int saved = state.standardError.real.exchange(-1);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
  }
}

void ReleaseHeldStandardError() {
  const int saved = state.standardError.real.load();
  if (saved < 0) {
    return;
  }
  std::fflush(stderr);
  RestoreStandardError();
  close(saved);
  char chunk[4096];
  // Writes through descriptor 2 moved the file offset it shares with held, so pread names its own
  // positions, from 0.
  ssize_t n = pread(state.standardError.held, chunk, sizeof chunk, 0);
  for (off_t at = 0; n > 0; n = pread(state.standardError.held, chunk, sizeof chunk, at)) {
    if (write(STDERR_FILENO, chunk, static_cast<std::size_t>(n)) < 0) {
      break;
    }
    at += n;
  }
  close(state.standardError.held);
  state.standardError.held = -1;
}

}  // namespace qt
