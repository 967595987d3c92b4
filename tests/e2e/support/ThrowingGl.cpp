// Preloaded into the program by the fault tests: glClear throws from the 20th frame on, as a
// handler failing deep inside a paint would. Everything else of GL is the real one.
#include <GL/gl.h>

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<int> clears{0};
}  // namespace

extern "C" void glClear(GLbitfield /*mask*/) {
  if (++clears >= 20) {
    throw std::runtime_error("glClear failed on purpose");
  }
}
