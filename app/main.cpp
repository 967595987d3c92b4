// Entry point of the program. --help (-h) and --version (-V) answer and exit before any window
// exists; every other argument is ignored.
#include "Program.h"

#include "platform/Ending.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool is(const char* arg, const char* shortForm, const char* longForm) {
  return std::strcmp(arg, shortForm) == 0 || std::strcmp(arg, longForm) == 0;
}

// Writes an answer on standard output; an answer that cannot be written (a full device, a
// disk quota) is an error: one line on standard error, status 1.
int answer(const char* text) {
  errno = 0;
  if (std::puts(text) < 0 || std::fflush(stdout) != 0) {
    WriteProgramLine(stderr, ending::kAnswerUnwritten, std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (is(argv[i], "-h", "--help")) {
      return answer(
          "Usage: platonic [-h | --help | -V | --version]\n"
          "Shows the five Platonic solids, lit and turning, in a window; the menu chooses "
          "the solid, colour and material.");
    }
    if (is(argv[i], "-V", "--version")) {
      return answer("platonic " PLATONIC_VERSION);
    }
  }
  return PlatonicMain();
}
