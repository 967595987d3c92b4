// The designed Windows faces' stand-ins, the one table the layers share: for each face, the
// families that draw it with its metrics (line spacing and advance widths) on a machine without
// it, most wanted first, and whether it is a sans-serif design. The Qt layer takes the first one
// installed (platform/qt/decisions/Typefaces.cpp); the browser layer lists them in the page's CSS
// font (platform/web/WebValues.cpp), whose browser takes the first it has.
#pragma once

#include <string_view>
#include <vector>

struct StandIns {
  std::string_view face;
  std::vector<std::string_view> families;
  bool sansSerif;
};

// The face's row, the name compared without case; nullptr for a face this table does not know.
const StandIns* StandInsOf(std::string_view face);

// Whether two family names are the same but for case.
bool SameFamilyName(std::string_view a, std::string_view b);
