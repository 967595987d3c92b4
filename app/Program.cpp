// Start-up and shut-down order of the program.
#include "Program.h"

#include "Unit1.h"
#include "Unit2.h"
#include "shapes/Shapes.h"

#include <cfenv>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

void MaskFloatingPointExceptions() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t cw = 0x133F;
  _FPU_SETCW(cw);
#endif
  fedisableexcept(FE_ALL_EXCEPT);  // also covers SSE arithmetic, which float math uses here
}

int PlatonicMain() {
  MaskFloatingPointExceptions();
  FillDodecahedronTable();
  Application.Initialize();
  Application.CreateForm(frmGL);
  Application.CreateForm(Form2);
  Application.Run();
  return 0;
}
