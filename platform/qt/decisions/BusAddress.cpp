// Reading one D-Bus address: its kind, its keys, its escaped path.
#include "BusAddress.h"

#include <cstdlib>

namespace {

// Cuts an address at its first colon and walks the comma-separated pairs after it. Escapes are
// undone only in the value that is kept, after the cutting, so an escaped comma cannot split a
// pair: "unix:path=/a%2Cb,x=1" gives the path "/a,b".
std::string unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      out +=
          static_cast<char>(std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

std::optional<UnixBusSocket> UnixBusSocketOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || address.substr(0, colon) != "unix") {
    return std::nullopt;
  }
  UnixBusSocket socket;
  std::string_view keys = address.substr(colon + 1);
  while (!keys.empty()) {
    const std::size_t comma = keys.find(',');
    const std::string_view pair = keys.substr(0, comma);
    // Without a comma the pair above was all that remained, and emptying the view ends the loop.
    keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    const std::string_view key = pair.substr(0, equals);
    if (key == "path" || key == "abstract") {
      socket.path = unescape(pair.substr(equals + 1));
      socket.abstract = key == "abstract";
    }
  }
  // Covers a missing key and one with an empty value alike.
  if (socket.path.empty()) {
    return std::nullopt;
  }
  return socket;
}
