// An LD_PRELOAD probe for the benchmark: it counts heap allocations (malloc, calloc, realloc,
// the aligned forms; operator new reaches malloc) into a file the driver maps: all of them, the
// main thread's, and those made by the GL driver and the X libraries it talks through, told
// apart by the library that called the allocator. Off unless BENCH_ALLOC_FILE names the file.
// It adds a little to every allocation, so the benchmark loads it only to count allocations.
#include "ProbeRecord.h"

#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

// glibc's own allocator entry points, which the wrappers below forward to; their names are the
// implementation's own, and the wrappers keep glibc's parameters under unreserved names.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

AllocRecord early;  // counts until the record is mapped, and when no record is asked for
AllocRecord* record = &early;
__attribute__((tls_model("initial-exec"))) thread_local int onMainThread = -1;

// Libraries of Mesa's GL stack and the X client libraries its swaps call (its replies may be
// read by another thread of the toolkit's, which then allocates on its behalf).
constexpr std::array kDriverLibraries{
    "/libGL",  "/libGLX", "/libGLdispatch", "/libglapi",     "/swrast_dri", "/libLLVM",
    "/libX11", "/libxcb", "/libXext",       "/libxshmfence", "/libdrm",     "/libgallium"};

// Address ranges of the loaded segments seen so far, each marked driver or not.
struct Range {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool driver = false;
};
constexpr std::size_t kRanges = 256;
std::array<Range, kRanges> ranges;
std::atomic<std::size_t> rangesReserved{0};
std::atomic<std::size_t> rangesPublished{0};  // slots below this are written

struct Lookup {
  std::uintptr_t address = 0;
  Range found;
  bool hit = false;
};

int findSegment(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto& lookup = *static_cast<Lookup*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && lookup.address >= begin && lookup.address < begin + ph.p_memsz) {
      const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
      bool driver = false;
      for (const char* lib : kDriverLibraries) {
        driver = driver || std::strstr(name, lib) != nullptr;
      }
      lookup.found = {begin, begin + ph.p_memsz, driver};
      lookup.hit = true;
      return 1;
    }
  }
  return 0;
}

bool fromDriver(const void* caller) {
  const auto address = reinterpret_cast<std::uintptr_t>(caller);
  const std::size_t n = std::min(rangesPublished.load(std::memory_order_acquire), kRanges);
  for (std::size_t i = 0; i < n; ++i) {
    if (address >= ranges[i].begin && address < ranges[i].end) {
      return ranges[i].driver;
    }
  }
  Lookup lookup;
  lookup.address = address;
  dl_iterate_phdr(findSegment, &lookup);
  const std::size_t slot = lookup.hit ? rangesReserved.fetch_add(1) : kRanges;
  if (slot < kRanges) {
    // Slots are published in order; racing threads may store one range twice, which is harmless.
    ranges[slot] = lookup.found;
    std::size_t expected = slot;
    while (!rangesPublished.compare_exchange_weak(expected, slot + 1)) {
      expected = slot;
    }
  }
  return lookup.hit && lookup.found.driver;
}

void count(std::size_t size, const void* caller) {
  record->all.fetch_add(1, std::memory_order_relaxed);
  record->bytes.fetch_add(size, std::memory_order_relaxed);
  if (onMainThread < 0) {
    onMainThread = static_cast<pid_t>(syscall(SYS_gettid)) == getpid() ? 1 : 0;
  }
  if (onMainThread != 0) {
    record->mainThread.fetch_add(1, std::memory_order_relaxed);
  }
  if (record != &early && fromDriver(caller)) {
    record->driver.fetch_add(1, std::memory_order_relaxed);
  }
}

__attribute__((constructor)) void openRecord() {
  if (auto* mapped = mapProbeFile<AllocRecord>("BENCH_ALLOC_FILE")) {
    record = mapped;
  }
}

}  // namespace

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT void* malloc(std::size_t size) {
  count(size, __builtin_return_address(0));
  return __libc_malloc(size);
}

PROBE_EXPORT void* calloc(std::size_t n, std::size_t size) {
  count(n * size, __builtin_return_address(0));
  return __libc_calloc(n, size);
}

PROBE_EXPORT void* realloc(void* p, std::size_t size) {
  count(size, __builtin_return_address(0));
  return __libc_realloc(p, size);
}

PROBE_EXPORT void free(void* p) { __libc_free(p); }

PROBE_EXPORT void* memalign(std::size_t alignment, std::size_t size) {
  count(size, __builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

PROBE_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) {
  count(size, __builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

PROBE_EXPORT int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  count(size, __builtin_return_address(0));
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return ENOMEM;
  }
  *out = p;
  return 0;
}

PROBE_EXPORT void* valloc(std::size_t size) {
  count(size, __builtin_return_address(0));
  return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
// NOLINTEND(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
