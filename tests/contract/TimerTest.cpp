// The periodic timer's promises (platform/MMSystem.h), compiled against each implementation: the
// POSIX timer (platform/posix/MMSystem.cpp) in timer_tests, winmm's as the program starts it in
// the Windows build's win32_tests. A stop excludes every later tick, also one under way, and from
// the timer's own tick returns at once; ticks repeat, ids are distinct, bad ids are refused, slow
// callbacks stop cleanly. The POSIX timer's own promises (bad arguments, KillAllTimers) come last.
// Everything is asserted through counters; waits have generous timeouts and never decide a
// result alone.
#include "platform/MMSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// As MMRESULTs: windows.h defines them as plain ints. An id that is no timer's is refused with
// each implementation's own code: winmm's TIMERR_NOCANDO, the POSIX timer's MMSYSERR_INVALPARAM.
// A one-shot timer that has ticked is gone in winmm; the POSIX timer keeps it until stopped.
constexpr MMRESULT kNoError = TIMERR_NOERROR;
#ifdef _WIN32
constexpr MMRESULT kInvalid = TIMERR_NOCANDO;
constexpr MMRESULT kOneShotStoppedAfterItsTick = TIMERR_NOCANDO;
#else
constexpr MMRESULT kInvalid = MMSYSERR_INVALPARAM;
constexpr MMRESULT kOneShotStoppedAfterItsTick = TIMERR_NOERROR;
#endif

constexpr auto kGenerous = 10s;

// What one timer's callback saw. Passed to the callback as its user data.
struct Probe {
  std::atomic<int> ticks{0};
  std::atomic<int> active{0};        // ticks under way right now
  std::atomic<int> maxActive{0};     // most ticks of this timer ever under way at once
  std::atomic<bool> stopped{false};  // set by the test as soon as timeKillEvent returned
  std::atomic<int> ticksAfterStop{0};
  std::atomic<UINT> seenId{0};
  Clock::duration busy{};  // how long each tick keeps the callback running
  bool sleepWhileBusy = false;

  std::mutex mutex;
  std::condition_variable ticked;

  bool waitForTicks(int n) {
    std::unique_lock lock(mutex);
    return ticked.wait_for(lock, kGenerous, [&] { return ticks.load() >= n; });
  }
};

void probeTick(UINT uTimerID, UINT /*uMsg*/, DWORD_PTR dwUser, DWORD_PTR /*dw1*/,
               DWORD_PTR /*dw2*/) {
  Probe& probe = *reinterpret_cast<Probe*>(dwUser);  // NOLINT(performance-no-int-to-ptr)
  const int running = ++probe.active;
  int seen = probe.maxActive.load();
  while (running > seen && !probe.maxActive.compare_exchange_weak(seen, running)) {
  }
  if (probe.stopped) {
    ++probe.ticksAfterStop;
  }
  probe.seenId = uTimerID;
  if (probe.busy > Clock::duration::zero()) {
    if (probe.sleepWhileBusy) {
      std::this_thread::sleep_for(probe.busy);
    } else {
      const Clock::time_point until = Clock::now() + probe.busy;
      while (Clock::now() < until) {
      }
    }
  }
  // Checked again at the end: a tick still running when the stop returned counts as well.
  if (probe.stopped) {
    ++probe.ticksAfterStop;
  }
  {
    const std::lock_guard lock(probe.mutex);
    ++probe.ticks;
  }
  probe.ticked.notify_all();
  --probe.active;
}

DWORD_PTR userOf(Probe& probe) { return reinterpret_cast<DWORD_PTR>(&probe); }

// Kills the timer and records, at once, what a correct stop guarantees must then hold.
struct StopResult {
  MMRESULT result;
  int activeAfterStop;
  int ticksAtStop;
};
StopResult stop(UINT id, Probe& probe) {
  const MMRESULT result = timeKillEvent(id);
  const int active = probe.active.load();
  probe.stopped = true;
  return {result, active, probe.ticks.load()};
}

// Stops the clock while it ticks, over and over: every tick of each timer must be finished
// when timeKillEvent returns, and none may start afterwards.
TEST(TimerStop, NoTickRunsOrStartsAfterTheStopReturns) {
  constexpr int kCycles = 200;
  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<StopResult> stops;
  int stoppedMidTick = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    auto probe = std::make_unique<Probe>();
    probe->busy = 300us;
    const UINT id = timeSetEvent(1, 0, probeTick, userOf(*probe), TIME_PERIODIC);
    ASSERT_NE(id, 0U) << "cycle " << cycle;
    ASSERT_TRUE(probe->waitForTicks(1 + cycle % 3)) << "cycle " << cycle;
    // Aim the stop into a tick when one comes soon; the result must not depend on it.
    const Clock::time_point giveUp = Clock::now() + 20ms;
    while (probe->active.load() == 0 && Clock::now() < giveUp) {
    }
    stoppedMidTick += probe->active.load() != 0 ? 1 : 0;
    stops.push_back(stop(id, *probe));
    probes.push_back(std::move(probe));
  }
  // Time for any stray tick to show up in the counters.
  std::this_thread::sleep_for(50ms);
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const Probe& probe = *probes[static_cast<std::size_t>(cycle)];
    const StopResult& s = stops[static_cast<std::size_t>(cycle)];
    EXPECT_EQ(s.result, kNoError) << "cycle " << cycle;
    EXPECT_EQ(s.activeAfterStop, 0) << "cycle " << cycle;
    EXPECT_EQ(probe.ticksAfterStop.load(), 0) << "cycle " << cycle;
    EXPECT_EQ(probe.ticks.load(), s.ticksAtStop) << "cycle " << cycle;
  }
  RecordProperty("stoppedMidTick", stoppedMidTick);
}

TEST(TimerTicks, PeriodicTimerTicksRepeatedlyWithItsIdAndUserData) {
  Probe probe;
  const UINT id = timeSetEvent(5, 0, probeTick, userOf(probe), TIME_PERIODIC);
  ASSERT_NE(id, 0U);
  EXPECT_TRUE(probe.waitForTicks(20));
  const StopResult s = stop(id, probe);
  EXPECT_EQ(s.result, kNoError);
  EXPECT_EQ(probe.seenId.load(), id);
  EXPECT_EQ(probe.maxActive.load(), 1);
}

TEST(TimerTicks, OneShotTimerTicksOnce) {
  Probe probe;
  const UINT id = timeSetEvent(5, 0, probeTick, userOf(probe), TIME_ONESHOT);
  ASSERT_NE(id, 0U);
  ASSERT_TRUE(probe.waitForTicks(1));
  std::this_thread::sleep_for(100ms);  // twenty periods in which a second tick would show
  EXPECT_EQ(probe.ticks.load(), 1);
  EXPECT_EQ(timeKillEvent(id), kOneShotStoppedAfterItsTick);
}

// A callback that takes longer than the period: ticks of one timer never overlap, the timer
// keeps ticking, and the stop still waits for the tick under way.
TEST(TimerTicks, SlowCallbackStillStopsCleanly) {
  Probe probe;
  probe.busy = 15ms;
  probe.sleepWhileBusy = true;
  const UINT id = timeSetEvent(2, 0, probeTick, userOf(probe), TIME_PERIODIC);
  ASSERT_NE(id, 0U);
  ASSERT_TRUE(probe.waitForTicks(4));
  // Stop during a tick (nearly always: the callback is busy most of the time).
  const Clock::time_point giveUp = Clock::now() + kGenerous;
  while (probe.active.load() == 0 && Clock::now() < giveUp) {
  }
  const StopResult s = stop(id, probe);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(s.result, kNoError);
  EXPECT_EQ(s.activeAfterStop, 0);
  EXPECT_EQ(probe.maxActive.load(), 1);
  EXPECT_EQ(probe.ticksAfterStop.load(), 0);
  EXPECT_EQ(probe.ticks.load(), s.ticksAtStop);
}

TEST(TimerIds, LiveTimersHaveDistinctNonZeroIdsAndTheirOwnCallbacks) {
  constexpr int kTimers = 8;
  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<UINT> ids;
  for (int i = 0; i < kTimers; ++i) {
    probes.push_back(std::make_unique<Probe>());
    ids.push_back(timeSetEvent(3, 0, probeTick, userOf(*probes.back()), TIME_PERIODIC));
  }
  const std::set<UINT> distinct(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), ids.size());
  EXPECT_EQ(distinct.count(0), 0U);
  for (int i = 0; i < kTimers; ++i) {
    Probe& probe = *probes[static_cast<std::size_t>(i)];
    EXPECT_TRUE(probe.waitForTicks(2)) << "timer " << i;
    EXPECT_EQ(probe.seenId.load(), ids[static_cast<std::size_t>(i)]) << "timer " << i;
  }
  for (int i = 0; i < kTimers; ++i) {
    const StopResult s =
        stop(ids[static_cast<std::size_t>(i)], *probes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(s.result, kNoError) << "timer " << i;
    EXPECT_EQ(s.activeAfterStop, 0) << "timer " << i;
  }
  // Each id is gone once killed.
  for (const UINT id : ids) {
    EXPECT_EQ(timeKillEvent(id), kInvalid) << "id " << id;
  }
}

TEST(TimerIds, UnknownIdsAreRefused) {
#ifndef _WIN32
  EXPECT_EQ(timeKillEvent(0), kInvalid);  // winmm under Wine answers TIMERR_NOERROR for 0
#endif
  EXPECT_EQ(timeKillEvent(0xFFFFFFFFU), kInvalid);
  Probe probe;
  const UINT id = timeSetEvent(50, 0, probeTick, userOf(probe), TIME_PERIODIC);
  ASSERT_NE(id, 0U);
  EXPECT_EQ(timeKillEvent(id + 1000), kInvalid);
  EXPECT_EQ(timeKillEvent(id), kNoError);
}

// ---- a stop from a slow tick, and from the tick itself ----

struct Ticks {
  std::atomic<int> started{0};
  std::atomic<bool> inTick{false};
  std::atomic<bool> killFromTick{false};
  std::atomic<MMRESULT> killedFromTick{0xFFFF};
  std::atomic<UINT> id{0};
};

void slowTick(UINT /*id*/, UINT /*msg*/, DWORD_PTR user, DWORD_PTR /*dw1*/, DWORD_PTR /*dw2*/) {
  auto& t = *reinterpret_cast<Ticks*>(user);  // NOLINT(performance-no-int-to-ptr): the user word
  t.inTick = true;
  t.started.fetch_add(1);
  if (t.killFromTick.exchange(false)) {
    while (t.id.load() == 0) {  // the first tick may come before timeSetEvent has returned
      std::this_thread::yield();
    }
    t.killedFromTick = timeKillEvent(t.id);
  }
  std::this_thread::sleep_for(30ms);  // long enough for the stop to come in the middle
  t.inTick = false;
}

bool waitFor(const std::atomic<bool>& flag, bool value) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (flag.load() != value) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(TimerStop, WaitsForTheTickUnderWay) {
  for (int round = 0; round < 5; ++round) {
    Ticks t;
    t.id = timeSetEvent(1, 0, slowTick, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
    ASSERT_NE(t.id, 0U);
    ASSERT_TRUE(waitFor(t.inTick, true)) << "no tick started";
    ASSERT_EQ(timeKillEvent(t.id), kNoError);
    EXPECT_FALSE(t.inTick.load()) << "a tick was still running after the stop returned";
    const int started = t.started.load();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(t.started.load(), started) << "a tick started after the stop returned";
  }
}

TEST(TimerStop, FromItsOwnTickReturnsAtOnce) {
  Ticks t;
  t.killFromTick = true;
  t.id = timeSetEvent(1, 0, slowTick, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
  ASSERT_NE(t.id, 0U);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (t.killedFromTick.load() == 0xFFFF && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(t.killedFromTick.load(), kNoError);
  ASSERT_TRUE(waitFor(t.inTick, false));
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(t.started.load(), 1) << "the timer ticked on after stopping itself";
  EXPECT_NE(timeKillEvent(t.id), kNoError) << "stopped twice";
}

#ifndef _WIN32
// ---- what only the POSIX timer promises ----

// The emergency stop: every live timer ends and is joined; ids already stopped stay refused.
TEST(TimerStop, KillAllTimersStopsEveryLiveTimer) {
  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<UINT> ids;
  for (int i = 0; i < 5; ++i) {
    probes.push_back(std::make_unique<Probe>());
    probes.back()->busy = 200us;
    ids.push_back(timeSetEvent(1 + i, 0, probeTick, userOf(*probes.back()), TIME_PERIODIC));
    ASSERT_NE(ids.back(), 0U);
  }
  for (const auto& probe : probes) {
    ASSERT_TRUE(probe->waitForTicks(1));
  }
  ASSERT_EQ(timeKillEvent(ids[0]), kNoError);  // one stopped by its owner first
  KillAllTimers();
  std::vector<int> ticksAtStop;
  for (const auto& probe : probes) {
    EXPECT_EQ(probe->active.load(), 0);
    probe->stopped = true;
    ticksAtStop.push_back(probe->ticks.load());
  }
  std::this_thread::sleep_for(50ms);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(probes[i]->ticksAfterStop.load(), 0) << "timer " << i;
    EXPECT_EQ(probes[i]->ticks.load(), ticksAtStop[i]) << "timer " << i;
    EXPECT_EQ(timeKillEvent(ids[i]), kInvalid) << "timer " << i;
  }
  KillAllTimers();  // nothing left: a no-op
}

TEST(TimerIds, BadArgumentsStartNoTimer) {
  Probe probe;
  EXPECT_EQ(timeSetEvent(10, 0, nullptr, userOf(probe), TIME_PERIODIC), 0U);
  EXPECT_EQ(timeSetEvent(0, 0, probeTick, userOf(probe), TIME_PERIODIC), 0U);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(probe.ticks.load(), 0);
}
#endif

}  // namespace
