// Start-up and shut-down order of the program.
#include "Program.h"

#include "Unit1.h"
#include "Unit2.h"
#include "platform/FloatingPoint.h"
#include "shapes/Shapes.h"

int PlatonicMain() {
  MaskFloatingPointExceptions();
  FillDodecahedronTable();
  Application.Initialize();
  Application.CreateForm(frmGL);
  Application.CreateForm(Form2);
  Application.Run();
  return 0;
}
