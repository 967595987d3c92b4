// Preloaded into the program by a fault test: from the 20th frame on, the swap first shuts the
// program's X connection down and then waits on the server through Xlib, so that Xlib is the
// first to see the connection lost, as when the server dies while a frame is being shown.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>

namespace {
std::atomic<int> swaps{0};
}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  if (++swaps >= 20) {
    shutdown(ConnectionNumber(display), SHUT_RDWR);
    XSync(display, False);  // Xlib's I/O error handler runs in here
  }
  using Swap = void (*)(Display*, GLXDrawable);
  static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  real(display, drawable);
}
