// The form framework's values in Win32's terms (colours, brushes, shift states), and what the
// layer's files ask of a window (its client size, whether GL draws into it). Private to
// platform/win32.
#pragma once

#include "platform/Forms.h"

#include <cstdint>

namespace win32 {

// Message parameters and window data carry handles and pointers as integers.
template <class T>
T fromInteger(std::intptr_t value) {
  return reinterpret_cast<T>(value);  // NOLINT(performance-no-int-to-ptr)
}

inline COLORREF toColorRef(TColor c) { return static_cast<COLORREF>(c & 0x00FFFFFFU); }

inline HBRUSH brushFor(TColor c) {
  if (IsSystemColor(c)) {
    return GetSysColorBrush(static_cast<int>(c & 0xFFU));  // a system colour: not ours to delete
  }
  return CreateSolidBrush(toColorRef(c));
}

inline bool ownsBrush(TColor c) { return !IsSystemColor(c); }

inline TShiftState shiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) {
    s |= ssShift;
  }
  if (GetKeyState(VK_MENU) < 0) {
    s |= ssAlt;
  }
  if (GetKeyState(VK_CONTROL) < 0) {
    s |= ssCtrl;
  }
  return s;
}

// Whether the rendering context current on this thread draws into `hwnd`.
inline bool drawsWithGl(HWND hwnd) {
  HDC dc = wglGetCurrentDC();
  return wglGetCurrentContext() != nullptr && dc != nullptr && WindowFromDC(dc) == hwnd;
}

inline SIZE clientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace win32
