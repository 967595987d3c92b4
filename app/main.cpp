// Entry point of the program. --help and --version answer and exit before any window exists;
// every other argument is ignored.
#include "Program.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::puts(
          "Usage: platonic [--help | --version]\n"
          "Shows the five Platonic solids, lit and turning, in a window; the menu chooses "
          "the solid, colour and material.");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("platonic " PLATONIC_VERSION);
      return 0;
    }
  }
  return PlatonicMain();
}
