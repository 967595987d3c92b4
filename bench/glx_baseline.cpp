// A bare Xlib + GLX window that draws the program's default frame (the lit, turning tetrahedron)
// at 100 Hz on the main thread: the toolkit-free baseline for the CPU and memory comparison.
// Usage: bench_glx_baseline [seconds, 0 = until SIGTERM] [width height, default 308 198: the
// program's GL area under openbox at 96 dpi, its 308 x 216 client less the 18 px menu bar]
#include "scene/Appearance.h"
#include "scene/Scene.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int /*sig*/) { stopRequested = 1; }

constexpr long kPeriodNs = 10'000'000;         // one animation tick
constexpr long kMaxCatchUpNs = 1'000'000'000;  // past this lateness the clock resynchronises

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Sleeps until an absolute CLOCK_MONOTONIC time; returns early when a signal arrives.
void sleepUntil(long long deadlineNs) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000LL);
  t.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000LL);
  while (stopRequested == 0 &&
         clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

// The program's context set-up after the context is made current: clear colour, lighting,
// first colour.
void setupScene() {
  glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
  scene::SetupLighting();
  glColor3f(kFirstColour.r, kFirstColour.g, kFirstColour.b);
}

// The program's tick: both angles, angleX first.
void tick(std::atomic<float>& angleX, std::atomic<float>& angleY) {
  scene::AdvanceAngle(angleX);
  scene::AdvanceAngle(angleY);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  int width = argc > 2 ? std::atoi(argv[2]) : 308;
  int height = argc > 3 ? std::atoi(argv[3]) : 198;
  if (seconds < 0 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: %s [seconds, 0 = until SIGTERM] [width] [height]\n", argv[0]);
    return 2;
  }

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the sleep must end on the signal
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  std::array<int, 12> attributes{GLX_RGBA,       GLX_DOUBLEBUFFER,
                                 GLX_RED_SIZE,   8,
                                 GLX_GREEN_SIZE, 8,
                                 GLX_BLUE_SIZE,  8,
                                 GLX_DEPTH_SIZE, 24,
                                 None,           None};
  XVisualInfo* visual = glXChooseVisual(display, screen, attributes.data());
  if (visual == nullptr) {
    std::fprintf(stderr, "no double-buffered RGBA visual with a depth buffer\n");
    XCloseDisplay(display);
    return 1;
  }
  const Window root = RootWindow(display, screen);
  XSetWindowAttributes wa{};
  wa.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
  wa.event_mask = StructureNotifyMask | ExposureMask;
  const Window window = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, visual->depth, InputOutput,
                                      visual->visual, CWColormap | CWEventMask, &wa);
  XStoreName(display, window, "glx baseline");
  // The pid lets the measuring script find the window; WM_DELETE_WINDOW turns a close into a stop.
  const auto pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);

  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  if (context == nullptr) {
    std::fprintf(stderr, "cannot create a GLX context\n");
    XCloseDisplay(display);
    return 1;
  }
  XMapWindow(display, window);
  glXMakeCurrent(display, window, context);
  setupScene();
  scene::SetProjection(width, height);

  // The first frame goes up when the window is first exposed, as the program's does: a frame
  // swapped before the window manager has mapped the window is never seen.
  for (bool exposed = false; !exposed && stopRequested == 0;) {
    XEvent e{};
    XNextEvent(display, &e);
    if (e.type == ConfigureNotify) {
      width = e.xconfigure.width;
      height = e.xconfigure.height;
      scene::SetProjection(width, height);
    }
    exposed = e.type == Expose;
  }

  std::atomic<float> angleX{0};
  std::atomic<float> angleY{0};
  long long frames = 0;
  const long long start = nowNs();
  const long long end =
      seconds > 0 ? start + static_cast<long long>(seconds * 1e9) : 0;  // 0: no time limit
  long long due = start + kPeriodNs;
  scene::DrawFrame(kTetrahedron, angleX.load(), angleY.load());
  glXSwapBuffers(display, window);
  ++frames;
  while (stopRequested == 0) {
    sleepUntil(due);
    if (stopRequested != 0) {
      break;
    }
    const long long now = nowNs();
    if (end != 0 && now >= end) {
      break;
    }
    // Every tick due advances the angles and the ticks that fell behind share one frame, as
    // the program's coalesced repaints do; past a second behind, the missed ticks are dropped.
    if (now - due > kMaxCatchUpNs) {
      tick(angleX, angleY);
      due = now + kPeriodNs;
    }
    while (due <= now) {
      tick(angleX, angleY);
      due += kPeriodNs;
    }
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == ConfigureNotify) {
        if (e.xconfigure.width != width || e.xconfigure.height != height) {
          width = e.xconfigure.width;
          height = e.xconfigure.height;
          scene::SetProjection(width, height);
        }
      } else if (e.type == ClientMessage &&
                 static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) {
        stopRequested = 1;
      }
    }
    // angleY first, as the program's paint reads them.
    const float turnY = angleY.load(std::memory_order_relaxed);
    const float turnX = angleX.load(std::memory_order_relaxed);
    scene::DrawFrame(kTetrahedron, turnX, turnY);
    glXSwapBuffers(display, window);
    ++frames;
  }
  const double elapsed = static_cast<double>(nowNs() - start) / 1e9;
  std::printf("frames %lld in %.3f s (%.1f per second), client %dx%d\n", frames, elapsed,
              elapsed > 0 ? static_cast<double>(frames) / elapsed : 0.0, width, height);
  std::fflush(stdout);

  glXMakeCurrent(display, None, nullptr);
  glXDestroyContext(display, context);
  XDestroyWindow(display, window);
  XFree(visual);
  XCloseDisplay(display);
  return 0;
}
