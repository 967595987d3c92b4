// A window title for X11's legacy WM_NAME property, which tools that predate _NET_WM_NAME read
// (xdotool search --name, xprop, older window managers) and which must not depend on the
// program's locale. Toolkit-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct LegacyText {
  bool compound;  // COMPOUND_TEXT; else STRING (ISO 8859-1)
  std::string bytes;
};

// The UTF-8 `text` as STRING when ISO 8859-1 holds it all, else as COMPOUND_TEXT with Cyrillic
// in ISO 8859-5; nothing for text with characters neither holds, or for malformed UTF-8.
std::optional<LegacyText> ToLegacyText(std::string_view text);
