// The multimedia timer's calls in the page: one FrameClock on the page's monotonic clock
// (performance.now(), which steady_clock reads here), its ticks run in the animation frames.
#include "FormImpl.h"
#include "TestReadings.h"

#include "platform/MMSystem.h"
#include "platform/common/FrameClock.h"

#include <chrono>

namespace {

FrameClock frameClock;
unsigned long ticksRun = 0;

}  // namespace

MMRESULT timeSetEvent(UINT uDelay, UINT /*uResolution*/, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                      UINT fuEvent) {
  if (fptc == nullptr || uDelay == 0) {
    return 0;
  }
  const UINT id = frameClock.start(
      std::chrono::milliseconds(uDelay), (fuEvent & TIME_PERIODIC) != 0,
      [fptc, dwUser](std::uint32_t timer) { fptc(timer, 0, dwUser, 0, 0); },
      FrameClock::Clock::now());
  web::RequestFrame();
  return id;
}

MMRESULT timeKillEvent(UINT uTimerID) {
  return frameClock.stop(uTimerID) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

void KillAllTimers() { frameClock.stopAll(); }

namespace web {

bool RunDueTicks() {
  ticksRun += frameClock.runDue(FrameClock::Clock::now());
  return frameClock.running() && !frameClock.paused();
}

void PauseClock() { frameClock.pause(FrameClock::Clock::now()); }

void ResumeClock() { frameClock.resume(FrameClock::Clock::now()); }

unsigned long TicksRun() { return ticksRun; }

}  // namespace web
