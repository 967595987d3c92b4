// The fake timer: timeSetEvent and timeKillEvent recorded in the call log; it ticks only when a
// test calls fake::FireTimer. A library apart from the fake forms, so a test can pair those with
// the real timer instead.
#include "CallLog.h"
#include "FakePlatform.h"

MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                      UINT fuEvent) {
  calllog::Record("timeSetEvent", {double(uDelay), double(uResolution), fptc != nullptr ? 1.0 : 0.0,
                                   double(dwUser), double(fuEvent)});
  fake::TimerState& timer = fake::TimerSlot();
  timer.callback = fptc;
  timer.id = fake::kTimerId;
  timer.running = true;
  return timer.id;
}

MMRESULT timeKillEvent(UINT uTimerID) {
  calllog::Record("timeKillEvent", {double(uTimerID)});
  fake::TimerState& timer = fake::TimerSlot();
  if (uTimerID != timer.id || !timer.running) {
    return MMSYSERR_INVALPARAM;
  }
  timer.running = false;
  return TIMERR_NOERROR;
}
