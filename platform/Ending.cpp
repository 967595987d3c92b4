// The line of a program that ends at once, the same from every toolkit layer.
#include "Ending.h"

void WriteEndingLine(std::FILE* out, const char* why) {
  std::fprintf(out, "platonic: %s; the program ends.\n", why);
  std::fflush(out);
}
