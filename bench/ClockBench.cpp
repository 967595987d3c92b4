// The animation clock's real rate: ticks of timeSetEvent(10 ms) over N seconds against the
// nominal 100 a second, tick-to-tick intervals, and what a stalled tick does to the ticks due
// meanwhile. Usage: bench_clock [seconds, default 60]
#include "Stats.h"
#include "platform/MMSystem.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Recorder {
  std::vector<Clock::time_point> starts;
  std::atomic<std::size_t> count{0};
  Clock::duration stallFirstTick{};
};

void recordTick(UINT /*uTimerID*/, UINT /*uMsg*/, DWORD_PTR dwUser, DWORD_PTR /*dw1*/,
                DWORD_PTR /*dw2*/) {
  // The timer's user data carries a pointer, as its callers intend.
  Recorder& r = *reinterpret_cast<Recorder*>(dwUser);  // NOLINT(performance-no-int-to-ptr)
  const std::size_t i = r.count.fetch_add(1);
  if (i < r.starts.size()) {
    r.starts[i] = Clock::now();
  }
  if (i == 0 && r.stallFirstTick > Clock::duration::zero()) {
    std::this_thread::sleep_for(r.stallFirstTick);
  }
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void measureRate(double seconds) {
  Recorder r;
  r.starts.resize(static_cast<std::size_t>(seconds * 200) + 1000);
  const UINT id = timeSetEvent(10, 0, recordTick, reinterpret_cast<DWORD_PTR>(&r), TIME_PERIODIC);
  if (id == 0) {
    std::fprintf(stderr, "timeSetEvent failed\n");
    std::exit(1);
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  timeKillEvent(id);
  const std::size_t ticks = r.count.load();
  const double nominal = seconds * 100;
  std::vector<double> intervals;
  for (std::size_t i = 1; i < std::min(ticks, r.starts.size()); ++i) {
    intervals.push_back(ms(r.starts[i] - r.starts[i - 1]));
  }
  std::printf("timeSetEvent(10 ms) for %.1f s\n", seconds);
  std::printf("  ticks %zu, nominal %.0f, ratio %.4f\n", ticks, nominal,
              static_cast<double>(ticks) / nominal);
  std::printf("  tick-to-tick interval: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              quantile(intervals, 0.5), quantile(intervals, 0.99), quantile(intervals, 1.0));
}

// The first tick sleeps for `stall`; counts the ticks that then start within 5 ms of its end:
// those run to catch up with the ones due during the stall.
void measureStall(std::chrono::milliseconds stall) {
  Recorder r;
  r.starts.resize(2000);
  r.stallFirstTick = stall;
  const UINT id = timeSetEvent(10, 0, recordTick, reinterpret_cast<DWORD_PTR>(&r), TIME_PERIODIC);
  std::this_thread::sleep_for(stall + std::chrono::milliseconds(300));
  timeKillEvent(id);
  const std::size_t ticks = std::min(r.count.load(), r.starts.size());
  if (ticks == 0) {
    std::printf("  stall %lld ms: no tick\n", static_cast<long long>(stall.count()));
    return;
  }
  const Clock::time_point stallEnd = r.starts[0] + stall;
  std::size_t burst = 0;
  for (std::size_t i = 1; i < ticks; ++i) {
    burst += r.starts[i] - stallEnd < std::chrono::milliseconds(5) ? 1 : 0;
  }
  std::printf(
      "  first tick stalled %lld ms (%lld ticks due meanwhile): %zu ticks ran within "
      "5 ms after it\n",
      static_cast<long long>(stall.count()), static_cast<long long>(stall.count() / 10), burst);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: bench_clock [seconds > 0]\n");
    return 2;
  }
  measureRate(seconds);
  std::printf("catch-up after a stalled tick (resynchronises past 1 s of lateness):\n");
  measureStall(std::chrono::milliseconds(300));
  measureStall(std::chrono::milliseconds(1500));
  return 0;
}
