// Periodic timers without threads, for a page that runs code only in its event handlers: each
// timer's ticks fall due on its grid start + n * period and run when the owner next asks (in an
// animation frame), with the threaded timer's catch-up and resynchronisation (tick::NextDue).
// A paused clock stands still: resumed, every grid moves on by the pause, so nothing jumps.
// Toolkit-free, so that native tests drive it with their own time.
#pragma once

#include "platform/common/TickSchedule.h"

#include <cstdint>
#include <functional>
#include <map>

class FrameClock {
public:
  using Clock = tick::Clock;
  using Tick = std::function<void(std::uint32_t id)>;

  // Starts a timer whose first tick is due one period after `now` (after the pause, if paused);
  // returns its id, never 0.
  std::uint32_t start(Clock::duration period, bool periodic, Tick tick, Clock::time_point now);
  // Whether the timer was running.
  bool stop(std::uint32_t id);
  void stopAll() { timers_.clear(); }

  // Runs every tick due by `now`, timer by timer in the order they were started, each timer's
  // ticks in their order; a tick may start and stop timers, its own too. Nothing while paused.
  // Returns how many ran.
  unsigned runDue(Clock::time_point now);

  void pause(Clock::time_point now);
  void resume(Clock::time_point now);

  [[nodiscard]] bool paused() const { return paused_; }
  [[nodiscard]] bool running() const { return !timers_.empty(); }

private:
  struct Timer {
    Clock::duration period{};
    bool periodic = false;
    Tick tick;
    Clock::time_point due;
  };

  std::map<std::uint32_t, Timer> timers_;
  std::uint32_t lastId_ = 0;
  bool paused_ = false;
  Clock::time_point pausedAt_;
};
