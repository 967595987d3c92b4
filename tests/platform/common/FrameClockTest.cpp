// The browser layer's frame-driven timers against a fake clock: frames at a display's rate run
// the ticks of the 10 ms grid (so the model turns at the same speed at 30, 60 or 144 Hz), a late
// frame catches up, a long stall resynchronises, a pause stands the grids still, and ticks may
// stop and start timers. Time here is plain numbers: nothing depends on how fast this runs.
#include "platform/common/FrameClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = FrameClock::Clock;

constexpr Clock::duration kPeriod = 10ms;

constexpr Clock::time_point at(Clock::duration t) { return Clock::time_point{} + t; }

// A tick that counts into `ticks`.
FrameClock::Tick counting(unsigned& ticks) {
  return [&ticks](std::uint32_t /*id*/) { ++ticks; };
}

struct RateCase {
  const char* name;
  Clock::duration frame;  // one frame every this long
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class FrameRateTest : public testing::TestWithParam<RateCase> {};

// Over ten seconds of frames, every tick due by each frame has run in it, and no other.
TEST_P(FrameRateTest, RunsEveryTickOfTheGridByEachFrame) {
  FrameClock clock;
  unsigned ticks = 0;
  clock.start(kPeriod, true, counting(ticks), at(0ms));
  for (Clock::duration t = GetParam().frame; t <= 10s; t += GetParam().frame) {
    clock.runDue(at(t));
    ASSERT_EQ(ticks, static_cast<unsigned>(t / kPeriod)) << "at " << t.count() << " ns";
  }
}

const RateCase kRates[] = {
    {"Hz30", 33'333'333ns}, {"Hz60", 16'666'667ns}, {"Hz144", 6'944'444ns}, {"Hz100", 10ms}};
INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest, testing::ValuesIn(kRates),
                         testing::PrintToStringParamName());

TEST(FrameClockTest, ALateFrameCatchesUpOnTheGrid) {
  FrameClock clock;
  unsigned ticks = 0;
  clock.start(kPeriod, true, counting(ticks), at(0ms));
  EXPECT_EQ(clock.runDue(at(995ms)), 99U);  // a frame 0.995 s late runs what it missed
  EXPECT_EQ(clock.runDue(at(1000ms)), 1U);  // and the grid goes on: 1000 ms is tick 100
  EXPECT_EQ(ticks, 100U);
}

TEST(FrameClockTest, AStallPastTheCatchUpLimitStartsANewGridInsteadOfABurst) {
  FrameClock clock;
  unsigned ticks = 0;
  clock.start(kPeriod, true, counting(ticks), at(0ms));
  EXPECT_EQ(clock.runDue(at(10ms)), 1U);
  EXPECT_EQ(clock.runDue(at(5010ms)), 1U);  // five seconds without a frame: one tick
  EXPECT_EQ(clock.runDue(at(5019ms)), 0U);  // the new grid starts one period after it
  EXPECT_EQ(clock.runDue(at(5020ms)), 1U);
  EXPECT_EQ(ticks, 3U);
}

TEST(FrameClockTest, APauseStandsTheGridStillAndResumesWithoutAJump) {
  FrameClock clock;
  unsigned ticks = 0;
  clock.start(kPeriod, true, counting(ticks), at(0ms));
  clock.runDue(at(95ms));
  ASSERT_EQ(ticks, 9U);
  clock.pause(at(97ms));                   // the page is hidden; 3 ms were left to tick 10
  EXPECT_EQ(clock.runDue(at(600ms)), 0U);  // a frame while hidden runs nothing
  clock.resume(at(800ms));                 // shown again: 0.703 s stood still
  EXPECT_EQ(clock.runDue(at(802ms)), 0U);
  EXPECT_EQ(clock.runDue(at(803ms)), 1U);  // tick 10, 3 ms after the page came back
  EXPECT_EQ(clock.runDue(at(900ms)), 9U);  // and the grid goes on from there, with no burst
  EXPECT_EQ(ticks, 19U);
}

TEST(FrameClockTest, ATimerStartedWhilePausedStartsCountingWhenResumed) {
  FrameClock clock;
  clock.pause(at(50ms));
  unsigned ticks = 0;
  clock.start(kPeriod, true, counting(ticks), at(70ms));
  clock.resume(at(1000ms));
  EXPECT_EQ(clock.runDue(at(1009ms)), 0U);
  EXPECT_EQ(clock.runDue(at(1010ms)), 1U);
}

TEST(FrameClockTest, ATickMayStopItsOwnTimerAndStartAnother) {
  FrameClock clock;
  std::vector<std::uint32_t> ran;
  std::uint32_t second = 0;
  const std::uint32_t first = clock.start(
      kPeriod, true,
      [&](std::uint32_t id) {
        ran.push_back(id);
        clock.stop(id);
        second = clock.start(
            kPeriod, true, [&](std::uint32_t other) { ran.push_back(other); }, at(30ms));
      },
      at(0ms));
  EXPECT_EQ(clock.runDue(at(30ms)), 1U);  // its two missed ticks never run: it stopped itself
  EXPECT_EQ(clock.runDue(at(40ms)), 1U);
  EXPECT_NE(second, first);
  EXPECT_EQ(ran, (std::vector<std::uint32_t>{first, second}));
}

TEST(FrameClockTest, AOneShotTimerTicksOnceAndIsGone) {
  FrameClock clock;
  unsigned ticks = 0;
  const std::uint32_t id = clock.start(kPeriod, false, counting(ticks), at(0ms));
  EXPECT_EQ(clock.runDue(at(100ms)), 1U);
  EXPECT_FALSE(clock.running());
  EXPECT_FALSE(clock.stop(id));
  EXPECT_EQ(ticks, 1U);
}

TEST(FrameClockTest, StoppedTimersNeverTickAndIdsAreNotReused) {
  FrameClock clock;
  unsigned ticks = 0;
  const std::uint32_t a = clock.start(kPeriod, true, counting(ticks), at(0ms));
  EXPECT_TRUE(clock.stop(a));
  EXPECT_FALSE(clock.stop(a));
  const std::uint32_t b = clock.start(kPeriod, true, counting(ticks), at(0ms));
  EXPECT_NE(a, 0U);
  EXPECT_NE(b, a);
  clock.stopAll();
  EXPECT_EQ(clock.runDue(at(1s)), 0U);
  EXPECT_EQ(ticks, 0U);
}

}  // namespace
