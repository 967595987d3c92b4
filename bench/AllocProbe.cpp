// An LD_PRELOAD probe for the benchmark: it counts heap allocations (malloc, calloc, realloc,
// the aligned forms; operator new reaches malloc) of all threads and of the main thread into a
// file the driver maps. Off unless BENCH_ALLOC_FILE names the file. It adds a little to every
// allocation, so the benchmark loads it only in the runs that count allocations.
#include "ProbeRecord.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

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

void count(std::size_t size) {
  record->all.fetch_add(1, std::memory_order_relaxed);
  record->bytes.fetch_add(size, std::memory_order_relaxed);
  if (onMainThread < 0) {
    onMainThread = static_cast<pid_t>(syscall(SYS_gettid)) == getpid() ? 1 : 0;
  }
  if (onMainThread != 0) {
    record->mainThread.fetch_add(1, std::memory_order_relaxed);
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
  count(size);
  return __libc_malloc(size);
}

PROBE_EXPORT void* calloc(std::size_t n, std::size_t size) {
  count(n * size);
  return __libc_calloc(n, size);
}

PROBE_EXPORT void* realloc(void* p, std::size_t size) {
  count(size);
  return __libc_realloc(p, size);
}

PROBE_EXPORT void free(void* p) { __libc_free(p); }

PROBE_EXPORT void* memalign(std::size_t alignment, std::size_t size) {
  count(size);
  return __libc_memalign(alignment, size);
}

PROBE_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) {
  count(size);
  return __libc_memalign(alignment, size);
}

PROBE_EXPORT int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  count(size);
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return ENOMEM;
  }
  *out = p;
  return 0;
}

PROBE_EXPORT void* valloc(std::size_t size) {
  count(size);
  return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
// NOLINTEND(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
