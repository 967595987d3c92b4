// When a periodic timer's next tick is due: on the grid start + n * period, catching up on the
// ticks it missed, until it falls so far behind that catching up would be a burst.
#pragma once

#include <chrono>

namespace tick {

using Clock = std::chrono::steady_clock;

// Past this much lateness the timer resynchronises instead of running every missed tick.
constexpr Clock::duration kMaxCatchUp = std::chrono::seconds(1);

// The deadline after the tick that was due at `due` has run, as seen at `now`: the next point
// of the grid, even if that is already past (the missed ticks then run back to back), unless it
// is more than kMaxCatchUp behind `now`; then one period from `now`, a new grid.
constexpr Clock::time_point NextDue(Clock::time_point due, Clock::duration period,
                                    Clock::time_point now) {
  const Clock::time_point next = due + period;
  return now - next > kMaxCatchUp ? now + period : next;
}

}  // namespace tick
