// An LD_PRELOAD probe for the benchmark: it wraps glXSwapBuffers and writes the time of every
// swap (CLOCK_MONOTONIC) into a file the driver maps, so the shipped binary is measured from
// outside and a killed process still leaves its record. Off unless BENCH_SWAP_FILE names the file;
// with BENCH_SWAP_EXIT set the process ends at its first swap, for profiles of start-up alone.
#include "ProbeRecord.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

SwapRecord* record = nullptr;
bool exitAtFirstSwap = false;  // BENCH_SWAP_EXIT set: a start-up profile ends at the first frame

using SwapFn = void (*)(void*, unsigned long);
SwapFn realSwap = nullptr;

__attribute__((constructor)) void openRecord() {
  exitAtFirstSwap = std::getenv("BENCH_SWAP_EXIT") != nullptr;
  record = mapProbeFile<SwapRecord>("BENCH_SWAP_FILE");
  if (record != nullptr) {
    record->loadedNs = probeNowNs();
  }
}

}  // namespace

// The GLX entry point, as <GL/glx.h> declares it (Display*, GLXDrawable).
extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(void* display,
                                                                      unsigned long drawable) {
  if (realSwap == nullptr) {
    realSwap = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (realSwap == nullptr) {
      return;
    }
  }
  realSwap(display, drawable);
  if (exitAtFirstSwap) {
    _exit(0);
  }
  if (record == nullptr) {
    return;
  }
  const long long now = probeNowNs();
  const unsigned long long n = record->swaps.load(std::memory_order_relaxed);
  record->swapNs[n % kSwapRing] = now;
  if (n == 0) {
    record->firstSwapNs = now;
  }
  record->swaps.store(n + 1, std::memory_order_release);
}
