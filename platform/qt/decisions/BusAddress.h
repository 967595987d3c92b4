// The socket a D-Bus address names, for the check that a bus answers (platform/qt/Buses.cpp).
// Toolkit-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct UnixBusSocket {
  std::string path;       // %-escapes undone
  bool abstract = false;  // in the abstract namespace rather than the file system
};

// The socket of one address, "unix:path=..." or "unix:abstract=...", perhaps with more keys
// after commas (the last of those two keys counts). Nothing for another kind of address, or a
// unix one naming neither.
std::optional<UnixBusSocket> UnixBusSocketOf(std::string_view address);
