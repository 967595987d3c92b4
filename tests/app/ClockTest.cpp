// The main window's clock on the real timer thread, through the program's entry on the fake
// forms: ticks turn both angles and ask for repaints from the timer thread while the GUI thread
// paints and runs commands; every frame pairs the angles as a tick leaves them; the clock stops
// with the main window and no tick follows. Built without Qt, so it runs under ThreadSanitizer.
#include "CallLog.h"
#include "ExpectedCalls.h"
#include "FakePlatform.h"
#include "ProgramState.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "app/Unit2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kGenerous = 10s;

// Repaint requests issued off the GUI thread, i.e. by the clock.
struct TickCounter {
  std::thread::id gui = std::this_thread::get_id();
  std::atomic<int> requests{0};
  std::atomic<int> wrongRequests{0};  // for another window or with a rectangle or an erase

  void observe() {
    calllog::SetObserver([this](const Call& c) {
      if (c.name == "InvalidateRect" && std::this_thread::get_id() != gui) {
        ++requests;
        if (c != RepaintRequest(fake::kMainWindow)) {
          ++wrongRequests;
        }
      }
    });
  }
};

// Runs the program with `body` as its message loop, counting the clock's repaint requests in
// `ticks`; returns what it recorded.
std::vector<Call> runProgram(TickCounter& ticks, const std::function<void()>& body) {
  ProgramState::Reset();  // also drops the observer
  ticks.observe();
  fake::SetLoopBody(body);
  EXPECT_EQ(PlatonicMain(), 0);
  return calllog::Take();
}

// The (angleY, angleX) of every frame drawn: the two glRotatef calls after glTranslatef.
std::vector<std::pair<double, double>> framesDrawn(const std::vector<Call>& calls) {
  std::vector<std::pair<double, double>> frames;
  for (std::size_t i = 0; i + 2 < calls.size(); ++i) {
    if (calls[i].name == "glTranslatef" && calls[i + 1].name == "glRotatef" &&
        calls[i + 2].name == "glRotatef") {
      frames.emplace_back(calls[i + 1].args[0], calls[i + 2].args[0]);
    }
  }
  return frames;
}

TEST(Clock, TicksOnItsOwnThreadWhileTheGuiThreadPaintsAndRunsCommands) {
  const ProgramState programState;
  TickCounter ticks;
  float angleAtEnd = 0;
  const std::vector<Call> calls = runProgram(ticks, [&] {
    const Clock::time_point giveUp = Clock::now() + kGenerous;
    int command = 0;
    while (ticks.requests.load() < 30 && Clock::now() < giveUp) {
      frmGL->FormResize(frmGL);
      frmGL->FormPaint(frmGL);
      frmGL->N1.Items[static_cast<std::size_t>(command++ % 5)]->Click();  // a solid command
      std::this_thread::sleep_for(1ms);
    }
    angleAtEnd = frmGL->angleX.load();
  });

  EXPECT_GE(ticks.requests.load(), 30) << "the clock ticked";
  EXPECT_EQ(ticks.wrongRequests.load(), 0);
  EXPECT_GE(angleAtEnd, 30 * 0.1F - 0.01F) << "each tick turns the model";
  // A frame reads angleY first, so it may pair a newer angleX with an older angleY, never the
  // other way round: angleX is angleY or one step ahead.
  const auto frames = framesDrawn(calls);
  ASSERT_GT(frames.size(), 10U);
  for (const auto& [angleY, angleX] : frames) {
    const double ahead = angleX - angleY;
    EXPECT_TRUE(std::abs(ahead) < 1e-4 || std::abs(ahead - 0.1) < 1e-4)
        << "angleY " << angleY << ", angleX " << angleX;
  }
}

// Started and stopped with the main window, over and over: once the program's entry has
// returned (the main window destroyed, its clock stopped) no tick asks for a repaint any more.
TEST(Clock, StopsWithTheMainWindowAndNoTickFollows) {
  constexpr int kCycles = 20;
  const ProgramState programState;
  TickCounter ticks;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const int before = ticks.requests.load();
    runProgram(ticks, [&] {
      const Clock::time_point giveUp = Clock::now() + kGenerous;
      while (ticks.requests.load() < before + 1 + cycle % 3 && Clock::now() < giveUp) {
        std::this_thread::sleep_for(1ms);
      }
    });
    const int atStop = ticks.requests.load();
    EXPECT_GT(atStop, before) << "cycle " << cycle << ": the clock ticked";
    std::this_thread::sleep_for(25ms);  // more than two periods
    EXPECT_EQ(ticks.requests.load(), atStop) << "cycle " << cycle << ": a tick after the stop";
    calllog::SetObserver(nullptr);
  }
}

}  // namespace
