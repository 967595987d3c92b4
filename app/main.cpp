// Entry point of the program. It takes nothing from the command line.
#include "Program.h"

int main() { return PlatonicMain(); }
