// The periodic timer's schedule against a fake clock: missed ticks are caught up on the grid,
// and a timer that fell more than the catch-up limit behind starts a new grid one period from
// now instead of bursting. Time here is plain numbers, so nothing depends on how fast this runs.
#include "platform/common/TickSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tick::Clock;

constexpr Clock::duration kPeriod = 10ms;

// A moment on the fake clock, `t` after its epoch.
constexpr Clock::time_point at(Clock::duration t) { return Clock::time_point{} + t; }

struct DueCase {
  const char* name;
  Clock::duration due;  // the tick that has just run was due then
  Clock::duration now;  // and it finished then
  Clock::duration next;
};

void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

class NextDueTest : public testing::TestWithParam<DueCase> {};

const DueCase kDueCases[] = {
    {"OnTime", 10ms, 10ms, 20ms},
    {"FinishedWithinItsPeriod", 10ms, 19ms, 20ms},
    {"NextAlreadyDueRunsAtOnce", 10ms, 20ms, 20ms},
    // The missed ticks stay on the grid: they run back to back until it has caught up.
    {"SomeTicksBehindCatchesUp", 10ms, 55ms, 20ms},
    {"JustUnderTheLimitCatchesUp", 10ms, 20ms + 999ms, 20ms},
    {"AtTheLimitCatchesUp", 10ms, 20ms + 1s, 20ms},
    // Past the limit: a new grid one period from now, not now itself.
    {"JustOverTheLimitResynchronises", 10ms, 20ms + 1001ms, 20ms + 1001ms + kPeriod},
    {"FarBehindResynchronises", 10ms, 5s, 5s + kPeriod},
    {"ResynchronisesLateInTheRun", 3600s, 3600s + 2s, 3600s + 2s + kPeriod},
};

INSTANTIATE_TEST_SUITE_P(Timer, NextDueTest, testing::ValuesIn(kDueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(NextDueTest, StaysOnTheGridUnlessTooFarBehind) {
  const DueCase& c = GetParam();
  EXPECT_EQ(tick::NextDue(at(c.due), kPeriod, at(c.now)), at(c.next));
}

// The timer thread's loop on the fake clock: wait until the tick is due, run it (it takes
// `cost(n)` for the n-th tick), ask the schedule for the next deadline. Returns when each tick
// started, for the ticks due before `end`.
std::vector<Clock::duration> tickStarts(const std::function<Clock::duration(int)>& cost,
                                        Clock::duration end) {
  std::vector<Clock::duration> starts;
  Clock::time_point now = at(0s);
  Clock::time_point due = now + kPeriod;
  while (due < at(end)) {
    now = std::max(now, due);
    starts.push_back(now - at(0s));
    now += cost(static_cast<int>(starts.size()));
    due = tick::NextDue(due, kPeriod, now);
  }
  return starts;
}

// The first tick stalls for longer than the limit: no burst of the ticks due meanwhile, the
// next tick comes one period after the stall, and the ticks go on a period apart.
TEST(TickSchedule, StalledFirstTickResynchronisesInsteadOfBursting) {
  const auto starts = tickStarts([](int n) { return n == 1 ? 1500ms : 0ms; }, 2s);
  ASSERT_GE(starts.size(), 3U);
  EXPECT_EQ(starts[0], 10ms);
  EXPECT_EQ(starts[1], 10ms + 1500ms + kPeriod);
  for (std::size_t i = 2; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i] - starts[i - 1], kPeriod) << "tick " << i;
  }
  // After the first, only the new grid's ticks from 1520 ms to 1990 ms.
  EXPECT_EQ(starts.size(), 1U + 48U);
}

// A stall under the limit loses no tick: the ones due meanwhile run as soon as it ends, and
// the grid goes on from the start.
TEST(TickSchedule, ShortStallCatchesUpEveryMissedTick) {
  const auto starts = tickStarts([](int n) { return n == 1 ? 300ms : 0ms; }, 1s + 1ms);
  ASSERT_EQ(starts.size(), 100U) << "one tick per period from 10 ms to 1 s";
  const Clock::duration stallEnd = 10ms + 300ms;
  int caughtUp = 0;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const Clock::duration grid = kPeriod * static_cast<int>(i + 1);
    if (grid <= stallEnd) {
      EXPECT_EQ(starts[i], stallEnd) << "tick " << i << " runs when the stall ends";
      ++caughtUp;
    } else {
      EXPECT_EQ(starts[i], grid) << "tick " << i << " is back on the grid";
    }
  }
  EXPECT_EQ(caughtUp, 30);
}

// Every tick slower than the period: the timer runs them back to back, drifting behind, until
// the lateness passes the limit; then it starts a new grid, and so on, never bursting more
// than a second's worth of ticks.
TEST(TickSchedule, SlowTicksDriftUntilTheLimitThenResynchronise) {
  const auto starts = tickStarts([](int) { return 15ms; }, 10s);
  int resyncs = 0;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const Clock::duration gap = starts[i] - starts[i - 1];
    if (gap == 15ms + kPeriod) {
      ++resyncs;
    } else {
      EXPECT_EQ(gap, 15ms) << "tick " << i;
    }
  }
  // 5 ms of lateness gained per tick: 201 ticks (about 3 s) from one resync to the next.
  EXPECT_EQ(resyncs, 3);
}

}  // namespace
