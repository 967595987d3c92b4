// The periodic timer of platform/posix/MMSystem.cpp: a stop excludes every later tick, ticks repeat,
// ids are distinct, bad ids and arguments are refused, slow callbacks stop cleanly. Everything
// is asserted through counters; waits have generous timeouts and never decide a result alone.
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
    EXPECT_EQ(s.result, TIMERR_NOERROR) << "cycle " << cycle;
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
  EXPECT_EQ(s.result, TIMERR_NOERROR);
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
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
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
  EXPECT_EQ(s.result, TIMERR_NOERROR);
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
    EXPECT_EQ(s.result, TIMERR_NOERROR) << "timer " << i;
    EXPECT_EQ(s.activeAfterStop, 0) << "timer " << i;
  }
  // Each id is gone once killed.
  for (const UINT id : ids) {
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM) << "id " << id;
  }
}

TEST(TimerIds, UnknownIdsAreRefused) {
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(0xFFFFFFFFU), MMSYSERR_INVALPARAM);
  Probe probe;
  const UINT id = timeSetEvent(50, 0, probeTick, userOf(probe), TIME_PERIODIC);
  ASSERT_NE(id, 0U);
  EXPECT_EQ(timeKillEvent(id + 1000), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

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
  ASSERT_EQ(timeKillEvent(ids[0]), TIMERR_NOERROR);  // one stopped by its owner first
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
    EXPECT_EQ(timeKillEvent(ids[i]), MMSYSERR_INVALPARAM) << "timer " << i;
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

}  // namespace
