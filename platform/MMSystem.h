// The periodic multimedia timer: a callback every `uDelay` ms on a thread of the timer's own.
// On Windows it is winmm's; elsewhere platform/posix/MMSystem.cpp implements it over std::thread,
// and in a web page platform/web/MMSystem.cpp runs the same schedule in animation frames, on the
// page's one thread (there every call below is made and answered on that thread).
#pragma once

#include "WinApi.h"

#ifdef _WIN32

#include <mmsystem.h>

// winmm's timeKillEvent waits for a tick under way only when the timer was started with
// TIME_KILL_SYNCHRONOUS (and returns at once when called from the tick itself). Every periodic
// timer of the program is started that way, so the stop below holds on Windows too.
#undef TIME_PERIODIC
#define TIME_PERIODIC (0x0001U | TIME_KILL_SYNCHRONOUS)

#else

using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                DWORD_PTR dw2);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Starts a timer and returns its id (never 0), or 0 for a null callback or a zero delay. Ticks
// are due at start + n * uDelay; a late thread runs the ticks it missed, but after a stall of
// more than a second it resynchronises instead of bursting. uResolution is accepted and ignored.
// When the system refuses the timer's thread (too many threads for the user), std::system_error
// says so.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                      UINT fuEvent);

// Stops the timer; MMSYSERR_INVALPARAM for an id that is not (or no longer) a timer's. From any
// other thread it joins the timer's thread: when this returns, no tick of it is running and none
// will start. From the timer's own callback it returns at once: no further tick starts, and the
// thread ends when that callback returns.
MMRESULT timeKillEvent(UINT uTimerID);

// Stops every timer still running, each as timeKillEvent would. For a way out of the program that
// skips the forms' own shut-down but releases something the ticks use before it ends the process.
// (The ways out that end the process at once need it not: that ends the timer's thread before
// anything is freed.)
void KillAllTimers();

#endif
