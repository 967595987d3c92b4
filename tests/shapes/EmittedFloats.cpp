// Prints every call the shape library makes for the five solids as the scene draws them (the
// dodecahedron's table filled first, the cube at the scene's edge length), each argument as a
// hexadecimal float, so two builds of the library can be compared to the bit.
#include "CallLog.h"
#include "shapes/Shapes.h"

#include <cstdio>

int main() {
  FillDodecahedronTable();
  calllog::Clear();
  DrawSolidTetrahedron();
  DrawSolidCube(2.0);
  DrawSolidDodecahedron();
  DrawSolidIcosahedron();
  for (const Call& call : calllog::Take()) {
    std::printf("%s", call.name.c_str());
    for (const double arg : call.args) {
      std::printf(" %a", arg);
    }
    std::printf("\n");
  }
  return 0;
}
