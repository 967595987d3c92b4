// winmm's periodic timer as the program starts it (platform/MMSystem.h): when timeKillEvent
// returns, no tick runs and none starts, even if one was under way; from the tick itself the
// stop returns at once.
#include "platform/MMSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Ticks {
  std::atomic<int> started{0};
  std::atomic<bool> inTick{false};
  std::atomic<bool> killFromTick{false};
  std::atomic<MMRESULT> killedFromTick{0xFFFF};
  std::atomic<UINT> id{0};
};

void CALLBACK slowTick(UINT /*id*/, UINT /*msg*/, DWORD_PTR user, DWORD_PTR /*dw1*/,
                       DWORD_PTR /*dw2*/) {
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
    ASSERT_EQ(timeKillEvent(t.id), static_cast<MMRESULT>(TIMERR_NOERROR));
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
  EXPECT_EQ(t.killedFromTick.load(), static_cast<MMRESULT>(TIMERR_NOERROR));
  ASSERT_TRUE(waitFor(t.inTick, false));
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(t.started.load(), 1) << "the timer ticked on after stopping itself";
  EXPECT_NE(timeKillEvent(t.id), static_cast<MMRESULT>(TIMERR_NOERROR)) << "stopped twice";
}

}  // namespace
