// The platforms Qt would try, read from its variables as Qt reads them.
#include "QtPlatforms.h"

namespace {

// Turns the environment's choice into a list of names, cutting at semicolons, then at the options'
// colon, then trimming. Only an empty choice reaches the session's defaults.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::vector<std::string> PlatformsQtWouldTry(std::string_view chosen, bool waylandDisplaySet,
                                             std::string_view sessionType) {
  std::vector<std::string> names;
  if (!chosen.empty()) {
    for (std::size_t start = 0;;) {
      const std::size_t end = chosen.find(';', start);
      // For the last entry the count runs past the end, and substr stops at the end of the text.
      const std::string_view entry = chosen.substr(start, end - start);
      // An empty entry stays in the list as an empty name: "xcb:a; wayland;" gives "xcb",
      // "wayland" and "".
      names.emplace_back(trimmed(entry.substr(0, entry.find(':'))));
      if (end == std::string_view::npos) {
        break;
      }
      start = end + 1;
    }
    return names;
  }
  names.emplace_back("xcb");
  if (waylandDisplaySet || sessionType == "wayland") {
    names.emplace_back("wayland");
  }
  return names;
}
