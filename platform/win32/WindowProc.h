// The window procedure of every form's window. Private to platform/win32.
#pragma once

#include "FormImpl.h"

namespace win32 {

// Paint, erase, size, keys, menu commands, activation, closing, colours of the text boxes, DPI
// changes and the accessible object, each handed to the form; an error escaping a handler ends
// the program (Abandon) instead of unwinding through the system's frames.
LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win32
