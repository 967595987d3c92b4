// DPI awareness and scaling; GetProcAddress finds what Windows 7 lacks.
#include "Dpi.h"

#include "platform/common/Placement.h"

namespace win32 {

namespace {

template <class Function>
Function lookUp(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  if (handle == nullptr) {
    handle = LoadLibraryW(module);
  }
  if (handle == nullptr) {
    return nullptr;
  }
  // The cast through a generic function pointer is how GetProcAddress is meant to be used.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

// Windows 10 1703: per-monitor v2 (-4) and v1 (-3) awareness contexts, handles by value.
using SetContextFn = BOOL(WINAPI*)(HANDLE);
HANDLE awarenessContext(INT_PTR value) {
  return reinterpret_cast<HANDLE>(value);  // NOLINT(performance-no-int-to-ptr)
}
// Windows 8.1, shcore: PROCESS_PER_MONITOR_DPI_AWARE is 2.
using SetAwarenessFn = HRESULT(WINAPI*)(int);
using DpiForWindowFn = UINT(WINAPI*)(HWND);

}  // namespace

int ScaleToDpi(int designed, UINT dpi) {
  return MulDiv(designed, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

RECT DesignedOuterRect(int left, int top, int width, int height, bool centred, const RECT& monitor,
                       const RECT& workArea, UINT dpi) {
  const auto pixels = [](const RECT& r) {
    return PixelRect{static_cast<int>(r.left), static_cast<int>(r.top),
                     static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
  };
  const PixelRect r =
      PlacedOuterRect({left, top, width, height}, static_cast<double>(dpi) / kDesignDpi, centred,
                      pixels(monitor), pixels(workArea));
  return {r.left, r.top, r.left + r.width, r.top + r.height};
}

void BecomeDpiAware() {
  // Only the newest call the system has: where the manifest has set the awareness already, it
  // fails and changes nothing, and an older call after it could only lower the awareness.
  if (const auto setContext =
          lookUp<SetContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    // Wine 8 answers FALSE for v2 and still treats the process as per-monitor aware.
    if (setContext(awarenessContext(-4)) == FALSE) {
      setContext(awarenessContext(-3));
    }
    return;
  }
  if (const auto setAwareness = lookUp<SetAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness")) {
    setAwareness(2);
    return;
  }
  SetProcessDPIAware();
}

UINT DpiOfWindow(HWND window) {
  static const auto dpiForWindow = lookUp<DpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (dpiForWindow != nullptr && window != nullptr) {
    if (const UINT dpi = dpiForWindow(window); dpi != 0) {
      return dpi;
    }
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace win32
