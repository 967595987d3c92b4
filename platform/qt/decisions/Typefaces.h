// The designed Windows faces on a machine that may lack them: which installed family draws each,
// and the designed face's own metrics, which keep a text's layout when no metric-compatible
// family is installed. Toolkit-free; platform/qt asks it with the toolkit's list of families.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TypefaceChoice {
  std::string family;  // the family to ask for
  // The family is the face itself or a clone with its metrics (line spacing and advance
  // widths). When false, the system picks some family for `family`, with metrics of its own.
  bool designedMetrics = false;
};

// The face itself when it is installed, else its first installed stand-in
// (platform/common/StandIns.h), else the face with designedMetrics false. Names compare without
// case; an installed family may carry its foundry in brackets ("Nimbus Sans [urw]"). Only clones
// with the same widths stand in: a narrow or condensed family of a similar design never does.
TypefaceChoice ChooseTypeface(std::string_view face, const std::vector<std::string>& installed);

// Whether the face is a sans-serif design (the system's fallback should be one too).
bool IsSansSerifFace(std::string_view face);

// The designed face's own metrics in units of its em, for the faces this layer knows (Arial,
// whose clones share them): the line spacing (ascent, descent and line gap) and the advance
// width of a character, regular or italic. Nothing for another face or for a character outside
// the table (ASCII, Cyrillic, guillemets and dashes).
std::optional<double> DesignedLineSpacing(std::string_view face);
std::optional<double> DesignedAdvance(std::string_view face, char32_t c, bool italic);
