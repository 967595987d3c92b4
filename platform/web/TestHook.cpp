// The read-only view of the running program that the page's window.platonicTest getters read:
// the angles and the solid as the main window holds them, the rows of the last colour and
// material commands, the ticks run, the frames presented and the page's state.
#include "WebLayer.h"

#include "app/Unit1.h"

#include <emscripten.h>

#include <limits>

extern "C" {

EMSCRIPTEN_KEEPALIVE double platonic_test_value(int which) {
  // After the end the forms are gone: no angles, no solid.
  const bool running = frmGL != nullptr && Application.MainForm() == frmGL;
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  switch (which) {
  case 0: return running ? frmGL->angleX.load() : none;
  case 1: return running ? frmGL->angleY.load() : none;
  case 2: return static_cast<double>(web::TicksRun());
  case 3: return static_cast<double>(web::FramesPresented());
  case 4: return running ? frmGL->solidKind - kTetrahedron : -1;
  case 5: return web::LastCommandRow(1);
  case 6: return web::LastCommandRow(2);
  case 7: return web::ContextLost() ? 1 : 0;
  case 8: return !web::LoopRunning() && Application.MainForm() == nullptr ? 1 : 0;
  default: return none;
  }
}

}  // extern "C"
