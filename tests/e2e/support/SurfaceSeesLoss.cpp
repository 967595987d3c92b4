// Preloaded into the program by a fault test: the first time a context is made current on a
// window, a line is written to descriptor 2 as a library does when the server goes away while a
// surface is made (Mesa's "failed to create drawable"), and then the program's X connection is
// shut down and Xlib waits on it, so that the program sees its display lost right there.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<bool> lost{false};
constexpr char kLine[] = "surface-sees-loss: a library's line while the surface is made\n";
}  // namespace

extern "C" Bool glXMakeCurrent(Display* dpy, GLXDrawable drawable, GLXContext ctx) {
  if (drawable != None && !lost.exchange(true)) {
    static_cast<void>(write(STDERR_FILENO, kLine, sizeof kLine - 1));
    shutdown(ConnectionNumber(dpy), SHUT_RDWR);
    XSync(dpy, False);  // the I/O error handler runs in here
  }
  using MakeCurrent = Bool (*)(Display*, GLXDrawable, GLXContext);
  static const auto real = reinterpret_cast<MakeCurrent>(dlsym(RTLD_NEXT, "glXMakeCurrent"));
  return real(dpy, drawable, ctx);
}
