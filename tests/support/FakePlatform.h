// The test double of the platform layer: forms without windows, context calls and the timer
// recorded in the call log. Handles are logged as ids: a form's HWND is 1, 2, ... in creation
// order; its DC is 100 + that; a rendering context is 200 + the DC's form id; no handle is 0.
// A test can make the window, pixel-format and context calls fail.
#pragma once

#include "platform/Forms.h"
#include "platform/MMSystem.h"
#include "platform/OleAcc.h"

#include <functional>
#include <string>

namespace fake {

// How handles are numbered in the log.
constexpr int kDcBase = 100;
constexpr int kRcBase = 200;
// The first form created (the program's main window): its window, DC and rendering context.
constexpr double kMainWindow = 1;
constexpr double kMainDc = kDcBase + kMainWindow;
constexpr double kMainRc = kRcBase + kMainWindow;
// What ChoosePixelFormat returns when it finds a format.
constexpr int kPixelFormat = 7;
// The id timeSetEvent gives the timer.
constexpr UINT kTimerId = 42;

double IdOf(HWND h);
double IdOf(HDC h);
double IdOf(HGLRC h);

// Platform calls a test makes fail; they still go into the log. What a failing call returns is
// what the Qt layer returns then, and calls on the null handles it leaves behind fail as there.
struct Failures {
  bool window = false;       // TForm::Handle makes no native window and returns null
  bool pixelFormat = false;  // ChoosePixelFormat finds no format (0)
  bool context = false;      // wglCreateContext makes no context (null)
  bool makeCurrent = false;  // wglMakeCurrent cannot make a context current (FALSE)
};
void SetFailures(const Failures& failures);

// Client size the form reports (device pixels). A new form reports 294 x 183.
void SetClientSize(TForm& form, int width, int height);

// What TApplication::Run does between showing the main form and ending the loop; by default
// nothing, so Run returns at once. Reset() restores the default.
void SetLoopBody(std::function<void()> body);

// The last timer started with timeSetEvent, and whether it is still running.
struct TimerState {
  LPTIMECALLBACK callback = nullptr;
  UINT id = 0;
  bool running = false;
};
TimerState LastTimer();
// Calls the running timer's callback once, as its thread would.
void FireTimer();
// The state the fake timer (FakeTimer.cpp, its own library) keeps; LastTimer reads it.
TimerState& TimerSlot();

// Whether Close() was ever called on this form (the flag belongs to the form, not to Reset()).
bool WasClosed(const TForm& form);

// Called with each form while its destructor runs (the derived part is already gone).
void SetDestroyHook(std::function<void(const TForm*)> hook);

// What the form's client area was annotated with for assistive technologies (SetHwndProp,
// SetHwndPropStr). Kept out of the call log: it is state a screen reader reads, not a drawing
// step.
struct ClientAnnotation {
  LONG role = 0;
  std::string name;
  std::string description;
};
ClientAnnotation AnnotationOf(const TForm& form);

// Forgets the log, the observer, the destroy hook, the timer, the loop body, the failures and
// the handle numbering.
void Reset();

}  // namespace fake
