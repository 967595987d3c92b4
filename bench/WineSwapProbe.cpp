// The swap probe for Windows programs under Wine: Wine's X11 driver opens libGL itself, takes
// glXGetProcAddressARB from that handle with dlsym and every GLX call through it, where an
// interposed symbol is never seen. So this probe wraps dlsym, its glXGetProcAddressARB hands out
// a counting glXSwapBuffers. It writes the same record as
// SwapProbe.cpp. Every process of Wine's tree loads it (the loader re-executes itself, keeping the
// environment); the record is mapped at the first swap, so only the process that draws writes.
// dlsym(RTLD_NEXT, ...) cannot be forwarded for its caller: load this probe alone.
#include "ProbeRecord.h"

#include <dlfcn.h>

#include <cstring>

namespace {

using DlsymFn = void* (*)(void*, const char*);
using SwapFn = void (*)(void*, unsigned long);
using GetProcFn = void* (*)(const unsigned char*);

SwapRecord* record = nullptr;
bool mapTried = false;
SwapFn realSwap = nullptr;
GetProcFn realGetProc = nullptr;

DlsymFn realDlsym() {
  static DlsymFn fn = [] {
    void* p = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (p == nullptr) {
      p = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    }
    return reinterpret_cast<DlsymFn>(p);
  }();
  return fn;
}

void countingSwap(void* display, unsigned long drawable) {
  realSwap(display, drawable);
  const long long now = probeNowNs();
  if (!mapTried) {
    mapTried = true;
    record = mapProbeFile<SwapRecord>("BENCH_SWAP_FILE");
  }
  if (record == nullptr) {
    return;
  }
  const unsigned long long n = record->swaps.load(std::memory_order_relaxed);
  record->swapNs[n % kSwapRing] = now;
  if (n == 0) {
    record->firstSwapNs = now;
  }
  record->swaps.store(n + 1, std::memory_order_release);
}

void* countingGetProc(const unsigned char* name) {
  void* p = realGetProc(name);
  if (p == nullptr || std::strcmp(reinterpret_cast<const char*>(name), "glXSwapBuffers") != 0) {
    return p;
  }
  realSwap = reinterpret_cast<SwapFn>(p);
  return reinterpret_cast<void*>(&countingSwap);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlsym(void* handle,
                                                              const char* name) noexcept {
  void* p = realDlsym()(handle, name);
  if (p == nullptr) {
    return p;
  }
  if (std::strcmp(name, "glXSwapBuffers") == 0) {
    realSwap = reinterpret_cast<SwapFn>(p);
    return reinterpret_cast<void*>(&countingSwap);
  }
  if (std::strcmp(name, "glXGetProcAddressARB") == 0) {
    realGetProc = reinterpret_cast<GetProcFn>(p);
    return reinterpret_cast<void*>(&countingGetProc);
  }
  return p;
}
