// Preloaded into the program by the lost-window test: a context released (made current on no
// drawable) while the window it was current on is gone from the server faults, as Mesa 26's
// llvmpipe did now and then in the flush of that release (driUnbindContext, in Debian 14). The
// window is looked up on the program's own connection, with a handler of its own for the error.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <dlfcn.h>

#include <csignal>

namespace {

bool lookupFailed = false;

int recordError(Display* /*display*/, XErrorEvent* /*error*/) {
  lookupFailed = true;
  return 0;
}

bool gone(Display* display, GLXDrawable drawable) {
  if (display == nullptr || drawable == None) {
    return false;
  }
  XSync(display, False);  // errors of the program's own requests go to its handler
  lookupFailed = false;
  const auto previous = XSetErrorHandler(recordError);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, drawable, &attributes);  // a round trip
  XSetErrorHandler(previous);
  return lookupFailed;
}

void faultIfGone(Display* display) {
  if (gone(display, glXGetCurrentDrawable())) {
    // As a fault: the program's crash handler takes the first, puts back the action that was
    // there before and returns (a real fault would repeat into that action), the second ends it.
    std::raise(SIGSEGV);
    std::raise(SIGSEGV);
  }
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" Bool glXMakeCurrent(Display* dpy, GLXDrawable drawable, GLXContext ctx) {
  if (drawable == None) {
    faultIfGone(dpy);
  }
  using MakeCurrent = Bool (*)(Display*, GLXDrawable, GLXContext);
  static const auto next = real<MakeCurrent>("glXMakeCurrent");
  return next(dpy, drawable, ctx);
}

extern "C" Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read,
                                      GLXContext ctx) {
  if (draw == None) {
    faultIfGone(dpy);
  }
  using MakeContextCurrent = Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext);
  static const auto next = real<MakeContextCurrent>("glXMakeContextCurrent");
  return next(dpy, draw, read, ctx);
}
