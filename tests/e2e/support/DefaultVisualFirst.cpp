// Preloaded into the program by the 8-bit screen test: of the visuals of 8 bits or fewer a pixel,
// only the screen's default one keeps its colour masks in what xcb reports of the server. Qt
// puts a window on the first visual whose masks fit the screen's format, which on Xvfb's 8-bit
// screens is the StaticColor one; so its windows take the default TrueColor or DirectColor
// visual (Xvfb's -cc), as on a server that offers no other; the test reads the windows' visual
// from the server.
#include <dlfcn.h>
#include <xcb/xcb.h>

extern "C" const xcb_setup_t* xcb_get_setup(xcb_connection_t* c) {
  using Real = const xcb_setup_t* (*)(xcb_connection_t*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_get_setup"));
  const xcb_setup_t* setup = real(c);
  if (setup == nullptr) {
    return setup;
  }
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0;
         xcb_depth_next(&d)) {
      if (d.data->depth > 8) {
        continue;
      }
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0;
           xcb_visualtype_next(&v)) {
        if (v.data->visual_id == s.data->root_visual || v.data->red_mask == 0) {
          continue;
        }
        v.data->red_mask = v.data->green_mask = v.data->blue_mask = 0;
      }
    }
  }
  return setup;
}
