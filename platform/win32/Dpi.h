// Screen density: the process's DPI awareness, a window's DPI, and designed sizes (at 96 dpi)
// scaled to it. The calls newer than Windows 7 are looked up at run time. Private to
// platform/win32.
#pragma once

#include "platform/WinApi.h"

namespace win32 {

constexpr UINT kDesignDpi = 96;

// A designed length (at 96 dpi) in device pixels at `dpi`, rounded to nearest.
int ScaleToDpi(int designed, UINT dpi);

// The outer rectangle of a window designed at (left, top) with an outer size of width x height
// (all at 96 dpi), at `dpi`; a centred window sits in the middle of `monitor` (device pixels)
// instead, never above or left of its corner. The whole window is kept on `workArea`: moved onto
// it, and cut to it where it is larger.
RECT DesignedOuterRect(int left, int top, int width, int height, bool centred, const RECT& monitor,
                       const RECT& workArea, UINT dpi);

// Per-monitor awareness (v2, else v1) where the system offers it, else system awareness.
void BecomeDpiAware();

// The DPI of the monitor the window is on (the system's DPI before Windows 10).
UINT DpiOfWindow(HWND window);

}  // namespace win32
