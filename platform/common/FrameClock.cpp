// The frame-driven timers: grids, catch-up, pause.
#include "FrameClock.h"

#include <iterator>
#include <utility>

std::uint32_t FrameClock::start(Clock::duration period, bool periodic, Tick tick,
                                Clock::time_point now) {
  // After the counter wraps round, 0 and the ids of timers still running are skipped.
  do {
    ++lastId_;
  } while (lastId_ == 0 || timers_.contains(lastId_));
  // A start during a pause counts from pausedAt_, as resume() adds the whole pause: paused at 100
  // ms, period 50, due 150; resumed at 1000, due 1050.
  timers_[lastId_] = Timer{period, periodic, std::move(tick), (paused_ ? pausedAt_ : now) + period};
  return lastId_;
}

bool FrameClock::stop(std::uint32_t id) { return timers_.erase(id) == 1; }

unsigned FrameClock::runDue(Clock::time_point now) {
  if (paused_) {
    return 0;
  }
  unsigned ran = 0;
  for (auto it = timers_.begin(); it != timers_.end();) {
    const std::uint32_t id = it->first;
    while (it != timers_.end() && it->second.due <= now) {
      // The tick is taken out of the entry first: it may stop its own timer.
      Tick tick = it->second.tick;
      if (it->second.periodic) {
        // Moved on before the tick runs, since the tick may erase this entry. With period 10, due
        // 100 and now 125, the loop runs 100, 110 and 120 and leaves 130.
        it->second.due = tick::NextDue(it->second.due, it->second.period, now);
      } else {
        timers_.erase(it);
      }
      ++ran;
      tick(id);
      // Looked up afresh, because a tick that stopped its own timer has invalidated the iterator.
      it = timers_.find(id);
    }
    // With the entry gone, the pass goes on at the next higher id.
    it = it == timers_.end() ? timers_.upper_bound(id) : std::next(it);
  }
  return ran;
}

void FrameClock::pause(Clock::time_point now) {
  if (!paused_) {
    paused_ = true;
    pausedAt_ = now;
  }
}

void FrameClock::resume(Clock::time_point now) {
  if (!paused_) {
    return;
  }
  paused_ = false;
  const Clock::duration stood = now - pausedAt_;
  for (auto& [id, timer] : timers_) {
    timer.due += stood;
  }
}
