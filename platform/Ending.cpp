// The program's lines on standard error, the same from every toolkit layer: through stdio, and
// through write(2) alone for the signal handlers.
#include "Ending.h"

#include <cstdarg>
#include <initializer_list>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr char kPrefix[] = "platonic: ";
constexpr char kEnds[] = "; the program ends.";

#ifndef _WIN32
// The pieces as one line in one write where they fit, so that no other writer's output lands in
// the middle of it; a failed write gives up (nowhere to say it).
void writeLine(int fd, const char* first, const char* second, const char* third) {
  char line[1024];
  std::size_t length = 0;
  for (const char* piece : {first, second, third, "\n"}) {
    for (; *piece != '\0' && length < sizeof line - 1; ++piece) {
      line[length++] = *piece;
    }
  }
  line[length - 1] = '\n';  // also when the line was cut
  for (std::size_t written = 0; written < length;) {
    const ssize_t n = write(fd, line + written, length - written);
    if (n <= 0) {
      return;
    }
    written += static_cast<std::size_t>(n);
  }
}
#endif

}  // namespace

std::string ending::NoWindow(const std::string& caption) {
  return "the window \"" + caption + "\" could not be created";
}

std::string CauseWithError(const char* cause, const std::exception_ptr& error) {
  std::string text = cause;
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      text += std::string(" (") + e.what() + ")";
    } catch (...) {
    }
  }
  return text;
}

void WriteEndingLine(std::FILE* out, const char* why) {
  std::fprintf(out, "%s%s%s\n", kPrefix, why, kEnds);
  std::fflush(out);
}

void WriteProgramLine(std::FILE* out, const char* format, ...) {
  std::fputs(kPrefix, out);
  va_list arguments;
  va_start(arguments, format);
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_start above, the analyzer misses it
  std::vfprintf(out, format, arguments);
  va_end(arguments);
  std::fputc('\n', out);
  std::fflush(out);
}

#ifndef _WIN32
void WriteEndingLineNow(int fd, const char* why) { writeLine(fd, kPrefix, why, kEnds); }

void WriteProgramLineNow(int fd, const char* text) { writeLine(fd, kPrefix, text, ""); }
#endif
