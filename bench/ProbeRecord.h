// The records the benchmark's LD_PRELOAD probes share with the driver (bench/bench.py) through a
// mapped file: fixed layout, little-endian 64-bit fields, written by the probed process only.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>

inline constexpr std::uint64_t kSwapRing = 1U << 16;  // over ten minutes of swaps at 100 Hz

// Swap times: the driver reads `swaps` (release-ordered after the slot is written) and the ring.
struct SwapRecord {
  std::int64_t loadedNs;     // when the probe was loaded, near the start of the process
  std::int64_t firstSwapNs;  // when the first glXSwapBuffers returned
  std::atomic<std::uint64_t> swaps;
  std::int64_t swapNs[kSwapRing];  // return time of swap n at n % kSwapRing
};

// Allocation counts: all threads, the main (GUI) thread, bytes asked for, and the allocations
// the GL driver and the X libraries under it made.
struct AllocRecord {
  std::atomic<std::uint64_t> all;
  std::atomic<std::uint64_t> mainThread;
  std::atomic<std::uint64_t> bytes;
  std::atomic<std::uint64_t> driver;
};

inline long long probeNowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Maps the file named by the environment variable `var` as a T; nullptr when unset or on error.
// Calls nothing that allocates, so the allocation probe can use it before its first count.
template <typename T>
T* mapProbeFile(const char* var) {
  const char* path = std::getenv(var);
  if (path == nullptr || *path == '\0') {
    return nullptr;
  }
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return nullptr;
  }
  void* p = MAP_FAILED;
  if (ftruncate(fd, sizeof(T)) == 0) {
    p = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  close(fd);
  unsetenv(var);  // children of the probed process (dbus-launch, for one) keep out of the record
  return p == MAP_FAILED ? nullptr : static_cast<T*>(p);
}
