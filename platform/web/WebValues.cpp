// Colours and fonts as CSS.
#include "WebValues.h"

#include "platform/common/StandIns.h"

#include <array>
#include <cstdio>

namespace web {

std::string CssColour(TColor colour) {
  if (IsSystemColor(colour)) {
    return "#f0f0f0";
  }
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", colour & 0xFFU, (colour >> 8U) & 0xFFU,
                (colour >> 16U) & 0xFFU);
  return text.data();
}

namespace {

// A family name as a CSS string (a name may hold spaces and digits).
std::string cssFamily(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

std::string CssFont(const TFont& font) {
  std::string families = cssFamily(font.Name);
  const StandIns* row = StandInsOf(font.Name);
  if (row != nullptr) {
    for (const std::string_view family : row->families) {
      families += ", " + cssFamily(family);
    }
    if (row->sansSerif) {
      families += ", sans-serif";
    }
  }
  const int px = font.Height < 0 ? -font.Height : font.Height;
  return std::string(font.Italic ? "italic " : "") + std::to_string(px) + "px " + families;
}

}  // namespace web
