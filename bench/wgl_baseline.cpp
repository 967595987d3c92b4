// A bare Win32 + WGL window that draws the program's default frame (the lit, turning tetrahedron)
// at 100 Hz on its main thread: the toolkit-free floor the Windows build is measured against.
// Usage: bench_wgl_baseline.exe [seconds, 0 = until closed] [client width height, default 294
// 185] [paint]. With "paint" each tick asks for a repaint (InvalidateRect) and the frame is drawn
// in WM_PAINT, as the program draws it: the cost of the system's paint cycle on its own.
#include <windows.h>
// windows.h first: the GL headers need its calling-convention macros.
#include <mmsystem.h>

#include "scene/Appearance.h"
#include "scene/Scene.h"

#include <GL/gl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr wchar_t kClassName[] = L"WglBaseline";
constexpr LONGLONG kPeriodUs = 10'000;         // one animation tick
constexpr LONGLONG kMaxCatchUpUs = 1'000'000;  // past this lateness the clock resynchronises

struct Baseline {
  HDC dc = nullptr;
  int width = 0;
  int height = 0;
  bool firstPainted = false;
  bool paintCycle = false;  // frames drawn in WM_PAINT after InvalidateRect
  std::atomic<float> angleX{0};
  std::atomic<float> angleY{0};
  long long frames = 0;
};

Baseline state;

LONGLONG nowUs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER t{};
  QueryPerformanceCounter(&t);
  return t.QuadPart / frequency * 1'000'000 + t.QuadPart % frequency * 1'000'000 / frequency;
}

void drawFrame() {
  // angleY first, as the program's paint reads them.
  const float turnY = state.angleY.load(std::memory_order_relaxed);
  const float turnX = state.angleX.load(std::memory_order_relaxed);
  scene::DrawFrame(kTetrahedron, turnX, turnY);
  SwapBuffers(state.dc);
  ++state.frames;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_SIZE:
    state.width = LOWORD(lParam);
    state.height = HIWORD(lParam);
    if (state.dc != nullptr) {
      scene::SetProjection(state.width, state.height);
    }
    return 0;
  case WM_PAINT: {
    // The first frame goes up when the window is first painted, as the program's does; later
    // frames come from the clock in the message loop (in the paint cycle, through here).
    PAINTSTRUCT ps{};
    BeginPaint(window, &ps);
    if ((!state.firstPainted || state.paintCycle) && state.dc != nullptr) {
      state.firstPainted = true;
      drawFrame();
    }
    EndPaint(window, &ps);
    return 0;
  }
  case WM_ERASEBKGND: return 1;  // GL covers the whole client
  case WM_KEYDOWN:
    if (wParam == VK_ESCAPE) {  // as in the program
      DestroyWindow(window);
    }
    return 0;
  case WM_DESTROY: PostQuitMessage(0); return 0;
  default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

HGLRC makeContext(HDC dc) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 24;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &pfd);
  if (format == 0 || SetPixelFormat(dc, format, &pfd) == FALSE) {
    return nullptr;
  }
  HGLRC context = wglCreateContext(dc);
  if (context != nullptr && wglMakeCurrent(dc, context) == FALSE) {
    wglDeleteContext(context);
    return nullptr;
  }
  return context;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  const double seconds = __argc > 1 ? std::wcstod(__wargv[1], nullptr) : 0;
  int width = __argc > 2 ? static_cast<int>(std::wcstol(__wargv[2], nullptr, 10)) : 294;
  int height = __argc > 3 ? static_cast<int>(std::wcstol(__wargv[3], nullptr, 10)) : 185;
  state.paintCycle = __argc > 4 && std::wcscmp(__wargv[4], L"paint") == 0;
  if (seconds < 0 || width <= 0 || height <= 0) {
    std::fprintf(stderr,
                 "usage: bench_wgl_baseline [seconds, 0 = until closed] [width height] [paint]\n");
    return 2;
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);

  // The window is sized so that its client is width x height.
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND window = CreateWindowExW(0, kClassName, L"wgl baseline", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "cannot create the window\n");
    return 1;
  }
  state.dc = GetDC(window);
  HGLRC context = makeContext(state.dc);
  if (context == nullptr) {
    std::fprintf(stderr, "cannot create a WGL context\n");
    return 1;
  }
  glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
  scene::SetupLighting();
  glColor3f(kFirstColour.r, kFirstColour.g, kFirstColour.b);
  RECT client{};
  GetClientRect(window, &client);
  width = client.right;
  height = client.bottom;
  scene::SetProjection(width, height);

  // The multimedia timer sets an event every 10 ms; the main thread waits for it or a message.
  HANDLE tickEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  timeBeginPeriod(1);
  const MMRESULT timer = timeSetEvent(10, 1, reinterpret_cast<LPTIMECALLBACK>(tickEvent), 0,
                                      TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  if (timer == 0) {
    std::fprintf(stderr, "timeSetEvent failed\n");
    return 1;
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);

  const LONGLONG start = nowUs();
  const LONGLONG end = seconds > 0 ? start + static_cast<LONGLONG>(seconds * 1e6) : 0;
  LONGLONG due = start + kPeriodUs;
  bool running = true;
  while (running) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &tickEvent, FALSE, INFINITE, QS_ALLINPUT);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (msg.message == WM_QUIT) {
        running = false;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!running || woke != WAIT_OBJECT_0 || !state.firstPainted) {
      continue;
    }
    const LONGLONG now = nowUs();
    if (end != 0 && now >= end) {
      break;
    }
    // Every tick due advances the angles and the ticks that fell behind share one frame, as
    // the program's coalesced repaints do; past a second behind, the missed ticks are dropped.
    if (now - due > kMaxCatchUpUs) {
      scene::AdvanceAngle(state.angleX);
      scene::AdvanceAngle(state.angleY);
      due = now + kPeriodUs;
    }
    while (due <= now) {
      scene::AdvanceAngle(state.angleX);
      scene::AdvanceAngle(state.angleY);
      due += kPeriodUs;
    }
    if (state.paintCycle) {
      InvalidateRect(window, nullptr, FALSE);
    } else {
      drawFrame();
    }
  }
  timeKillEvent(timer);
  timeEndPeriod(1);
  const double elapsed = static_cast<double>(nowUs() - start) / 1e6;
  std::printf("frames %lld in %.3f s (%.1f per second), client %dx%d\n", state.frames, elapsed,
              elapsed > 0 ? static_cast<double>(state.frames) / elapsed : 0.0, state.width,
              state.height);
  std::fflush(stdout);

  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  if (IsWindow(window) != FALSE) {  // not yet destroyed by a close
    ReleaseDC(window, state.dc);
    DestroyWindow(window);
  }
  CloseHandle(tickEvent);
  return 0;
}
