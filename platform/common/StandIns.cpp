// The stand-ins of the designed faces.
#include "StandIns.h"

#include <algorithm>
#include <array>
#include <cctype>

bool SameFamilyName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

const StandIns* StandInsOf(std::string_view face) {
  // Arial's clones made with its metrics. "MS Sans Serif" has no clone: Windows draws it with its
  // outline successor, Microsoft Sans Serif, and the program's other text with Arial; elsewhere
  // it takes the same family as the About text.
  static const std::array kStandIns{
      StandIns{"Arial", {"Liberation Sans", "Arimo"}, true},
      StandIns{
          "MS Sans Serif", {"Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo"}, true},
  };
  const auto row = std::find_if(kStandIns.begin(), kStandIns.end(),
                                [face](const StandIns& r) { return SameFamilyName(r.face, face); });
  return row != kStandIns.end() ? &*row : nullptr;
}
