// What a browser form keeps (TForm::Impl) and the handles behind its HWND and HDC, and the
// layer's calls between its files (the frame loop, the clock, the context). The layer's other
// state lives in the file that owns it. Private to platform/web.
#pragma once

#include "platform/Forms.h"
#include "platform/WinApi.h"

struct WindowHandle {
  TForm* form = nullptr;
};

struct DeviceContext {
  TForm* form = nullptr;
};

struct TForm::Impl {
  explicit Impl(TForm& owner) : form(owner) {
    hwnd.form = &owner;
    dc.form = &owner;
  }

  TForm& form;
  WindowHandle hwnd;
  DeviceContext dc;
  bool created = false;  // its part of the page is built
  bool main = false;     // the page itself; every other form is a <dialog>
  bool visible = false;
  int dialog = -1;  // the page's number of a dialog form
  // The picture's backing store in device pixels.
  int clientWidth = 0;
  int clientHeight = 0;
};

namespace web {

// ---- the frame loop (WebForms.cpp) ----
// Asks for one call of the frame loop at the next animation frame; requests merge.
void RequestFrame();

// ---- the clock (MMSystem.cpp) ----
// Runs every tick due by now; returns whether a timer still runs (and wants the next frame).
bool RunDueTicks();
// A hidden page stops the clock; shown again, it goes on from where it stopped.
void PauseClock();
void ResumeClock();

// ---- the rendering context (WebContext.cpp) ----
// Whether a context draws now: made, current and not lost.
bool ContextDraws();

}  // namespace web
