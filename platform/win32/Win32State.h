// The Win32 layer's process-wide state, one struct for each file that owns a part of it, all on
// the GUI thread. What belongs to one window lives with it instead (TForm::Impl, FormImpl.h).
// Defined in Win32State.cpp. Private to platform/win32.
#pragma once

#include "platform/WinApi.h"

struct IAccPropServices;

namespace win32 {

struct Win32State {
  // Win32Forms.cpp: the program's module and its one window class; the no-OpenGL report; the
  // common controls, loaded with the first text box, and the text boxes' own procedure.
  struct Forms {
    HINSTANCE instance = nullptr;
    ATOM formClass = 0;
    bool noContextReported = false;
    HMODULE commonControls = nullptr;
    WNDPROC editProc = nullptr;
  } forms;

  // AccPropServices.cpp: the system's annotation service, asked for once, on first use.
  struct Annotations {
    IAccPropServices* service = nullptr;
    bool started = false;
    bool comStarted = false;
  } annotations;
};

extern Win32State state;

}  // namespace win32
