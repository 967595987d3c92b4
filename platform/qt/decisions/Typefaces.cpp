// The designed faces' stand-ins and Arial's metrics (measured from Liberation Sans, which was
// made to match them).
#include "Typefaces.h"

#include "platform/common/StandIns.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// An installed family's name without the foundry the toolkit may add ("Nimbus Sans [urw]").
std::string_view withoutFoundry(std::string_view family) {
  // Searching from the end picks the last " [", so a bracket earlier in the name stays part of it:
  // "Nimbus Sans [urw]" is cut at index 11 to "Nimbus Sans".
  const std::size_t bracket = family.rfind(" [");
  // Both tests must hold: a name without " [", or with text after the closing bracket, comes back
  // whole. The result is a view into the caller's string and must not outlive it.
  return bracket != std::string_view::npos && family.ends_with(']') ? family.substr(0, bracket)
                                                                    : family;
}

// Strips the foundry from the installed names but not from `family`, so callers pass a bare name.
// An empty list gives false.
bool isInstalled(std::string_view family, const std::vector<std::string>& installed) {
  return std::any_of(installed.begin(), installed.end(), [family](const std::string& name) {
    return SameFamilyName(withoutFoundry(name), family);
  });
}

// Being a double, this makes the divisions below yield fractions of an em rather than truncated
// integers.
constexpr double kArialUnitsPerEm = 2048;
// The descender is added as a positive depth, which gives 2355 units in all.
constexpr double kArialLineSpacing = 1854 + 434 + 67;  // hhea ascender, descender, line gap

// Advance widths in 1/2048 em: character, regular, italic.
struct Advance {
  std::uint32_t c;
  std::uint16_t regular;
  std::uint16_t italic;
};
// Rows go by code point, not by alphabet, because DesignedAdvance searches them by halves: U+0401
// therefore stands before U+0410. The array takes its length from the list, so a new row needs no
// count changed. Italic widths have their own column because many Cyrillic letters differ, as
// U+0442 does with 938 against 1706.
constexpr std::array kArialAdvances{
    Advance{0x0020, 569, 569},   Advance{0x0021, 569, 569},   Advance{0x0022, 727, 727},
    Advance{0x0023, 1139, 1139}, Advance{0x0024, 1139, 1139}, Advance{0x0025, 1821, 1821},
    Advance{0x0026, 1366, 1366}, Advance{0x0027, 391, 391},   Advance{0x0028, 682, 682},
    Advance{0x0029, 682, 682},   Advance{0x002A, 797, 797},   Advance{0x002B, 1196, 1196},
    Advance{0x002C, 569, 569},   Advance{0x002D, 682, 682},   Advance{0x002E, 569, 569},
    Advance{0x002F, 569, 569},   Advance{0x0030, 1139, 1139}, Advance{0x0031, 1139, 1139},
    Advance{0x0032, 1139, 1139}, Advance{0x0033, 1139, 1139}, Advance{0x0034, 1139, 1139},
    Advance{0x0035, 1139, 1139}, Advance{0x0036, 1139, 1139}, Advance{0x0037, 1139, 1139},
    Advance{0x0038, 1139, 1139}, Advance{0x0039, 1139, 1139}, Advance{0x003A, 569, 569},
    Advance{0x003B, 569, 569},   Advance{0x003C, 1196, 1196}, Advance{0x003D, 1196, 1196},
    Advance{0x003E, 1196, 1196}, Advance{0x003F, 1139, 1139}, Advance{0x0040, 2079, 2079},
    Advance{0x0041, 1366, 1366}, Advance{0x0042, 1366, 1366}, Advance{0x0043, 1479, 1479},
    Advance{0x0044, 1479, 1479}, Advance{0x0045, 1366, 1366}, Advance{0x0046, 1251, 1251},
    Advance{0x0047, 1593, 1593}, Advance{0x0048, 1479, 1479}, Advance{0x0049, 569, 569},
    Advance{0x004A, 1024, 1024}, Advance{0x004B, 1366, 1366}, Advance{0x004C, 1139, 1139},
    Advance{0x004D, 1706, 1706}, Advance{0x004E, 1479, 1479}, Advance{0x004F, 1593, 1593},
    Advance{0x0050, 1366, 1366}, Advance{0x0051, 1593, 1593}, Advance{0x0052, 1479, 1479},
    Advance{0x0053, 1366, 1366}, Advance{0x0054, 1251, 1251}, Advance{0x0055, 1479, 1479},
    Advance{0x0056, 1366, 1366}, Advance{0x0057, 1933, 1933}, Advance{0x0058, 1366, 1366},
    Advance{0x0059, 1366, 1366}, Advance{0x005A, 1251, 1251}, Advance{0x005B, 569, 569},
    Advance{0x005C, 569, 569},   Advance{0x005D, 569, 569},   Advance{0x005E, 961, 961},
    Advance{0x005F, 1139, 1139}, Advance{0x0060, 682, 682},   Advance{0x0061, 1139, 1139},
    Advance{0x0062, 1139, 1139}, Advance{0x0063, 1024, 1024}, Advance{0x0064, 1139, 1139},
    Advance{0x0065, 1139, 1139}, Advance{0x0066, 569, 569},   Advance{0x0067, 1139, 1139},
    Advance{0x0068, 1139, 1139}, Advance{0x0069, 455, 455},   Advance{0x006A, 455, 455},
    Advance{0x006B, 1024, 1024}, Advance{0x006C, 455, 455},   Advance{0x006D, 1706, 1706},
    Advance{0x006E, 1139, 1139}, Advance{0x006F, 1139, 1139}, Advance{0x0070, 1139, 1139},
    Advance{0x0071, 1139, 1139}, Advance{0x0072, 682, 682},   Advance{0x0073, 1024, 1024},
    Advance{0x0074, 569, 569},   Advance{0x0075, 1139, 1139}, Advance{0x0076, 1024, 1024},
    Advance{0x0077, 1479, 1479}, Advance{0x0078, 1024, 1024}, Advance{0x0079, 1024, 1024},
    Advance{0x007A, 1024, 1024}, Advance{0x007B, 684, 684},   Advance{0x007C, 532, 532},
    Advance{0x007D, 684, 684},   Advance{0x007E, 1196, 1196}, Advance{0x00AB, 1139, 1139},
    Advance{0x00BB, 1139, 1139}, Advance{0x0401, 1367, 1366}, Advance{0x0410, 1366, 1366},
    Advance{0x0411, 1344, 1333}, Advance{0x0412, 1366, 1366}, Advance{0x0413, 1109, 1114},
    Advance{0x0414, 1387, 1442}, Advance{0x0415, 1366, 1366}, Advance{0x0416, 1891, 1878},
    Advance{0x0417, 1237, 1257}, Advance{0x0418, 1472, 1465}, Advance{0x0419, 1472, 1465},
    Advance{0x041A, 1193, 1207}, Advance{0x041B, 1344, 1404}, Advance{0x041C, 1706, 1706},
    Advance{0x041D, 1479, 1479}, Advance{0x041E, 1593, 1593}, Advance{0x041F, 1472, 1484},
    Advance{0x0420, 1366, 1366}, Advance{0x0421, 1479, 1479}, Advance{0x0422, 1251, 1251},
    Advance{0x0423, 1301, 1309}, Advance{0x0424, 1557, 1628}, Advance{0x0425, 1366, 1366},
    Advance{0x0426, 1515, 1489}, Advance{0x0427, 1365, 1379}, Advance{0x0428, 1877, 1885},
    Advance{0x0429, 1920, 1890}, Advance{0x042A, 1621, 1649}, Advance{0x042B, 1813, 1815},
    Advance{0x042C, 1344, 1333}, Advance{0x042D, 1472, 1421}, Advance{0x042E, 2069, 2094},
    Advance{0x042F, 1479, 1396}, Advance{0x0430, 1139, 1139}, Advance{0x0431, 1173, 1152},
    Advance{0x0432, 1088, 1069}, Advance{0x0433, 747, 1010},  Advance{0x0434, 1195, 1132},
    Advance{0x0435, 1139, 1139}, Advance{0x0436, 1370, 1409}, Advance{0x0437, 939, 952},
    Advance{0x0438, 1144, 1139}, Advance{0x0439, 1144, 1139}, Advance{0x043A, 896, 967},
    Advance{0x043B, 1195, 1155}, Advance{0x043C, 1408, 1404}, Advance{0x043D, 1131, 1127},
    Advance{0x043E, 1139, 1139}, Advance{0x043F, 1109, 1127}, Advance{0x0440, 1139, 1139},
    Advance{0x0441, 1024, 1024}, Advance{0x0442, 938, 1706},  Advance{0x0443, 1024, 1024},
    Advance{0x0444, 1685, 1711}, Advance{0x0445, 1024, 1024}, Advance{0x0446, 1173, 1171},
    Advance{0x0447, 1067, 1060}, Advance{0x0448, 1643, 1700}, Advance{0x0449, 1685, 1743},
    Advance{0x044A, 1280, 1272}, Advance{0x044B, 1472, 1507}, Advance{0x044C, 1067, 1077},
    Advance{0x044D, 1045, 1007}, Advance{0x044E, 1536, 1540}, Advance{0x044F, 1109, 1094},
    Advance{0x0451, 1139, 1139}, Advance{0x2013, 1139, 1139}, Advance{0x2014, 2048, 2048},
};

// A row added out of order stops the build here, instead of making the binary search miss
// characters at run time.
static_assert(std::is_sorted(kArialAdvances.begin(), kArialAdvances.end(),
                             [](const Advance& a, const Advance& b) { return a.c < b.c; }));

}  // namespace

TypefaceChoice ChooseTypeface(std::string_view face, const std::vector<std::string>& installed) {
  if (isInstalled(face, installed)) {
    return {std::string(face), true};
  }
  if (const StandIns* row = StandInsOf(face)) {
    for (const std::string_view family : row->families) {
      if (isInstalled(family, installed)) {
        return {std::string(family), true};
      }
    }
  }
  // Reached both when the face has no row and when none of the row's families is installed. The
  // false flag is what tells the caller that the widths drawn may differ from the designed ones.
  return {std::string(face), false};
}

// A face without a row also gives false, so false does not prove that the face has serifs.
bool IsSansSerifFace(std::string_view face) {
  const StandIns* row = StandInsOf(face);
  return row != nullptr && row->sansSerif;
}

// The result is 2355 / 2048, about 1.15 em: at 20 pixels to the em, lines stand about 23 pixels
// apart.
std::optional<double> DesignedLineSpacing(std::string_view face) {
  // Only the name is compared, so a clone asked about under its own name gets nothing, although
  // its metrics are the same.
  if (!SameFamilyName(face, "Arial")) {
    return std::nullopt;
  }
  return kArialLineSpacing / kArialUnitsPerEm;
}

std::optional<double> DesignedAdvance(std::string_view face, char32_t c, bool italic) {
  if (!SameFamilyName(face, "Arial")) {
    return std::nullopt;
  }
  // Finds the first row whose code point is not below `c`, which is the wanted row only if the
  // code points are equal.
  const auto* it = std::lower_bound(kArialAdvances.begin(), kArialAdvances.end(), c,
                                    [](const Advance& a, char32_t key) { return a.c < key; });
  // The end test comes first because there is no row to read there, as for anything above U+2014.
  // The second test catches gaps: U+0450 lands on the row of U+0451 and must not borrow its width.
  if (it == kArialAdvances.end() || it->c != c) {
    return std::nullopt;
  }
  // For U+0442 this gives 938 / 2048, about 0.46 em, upright and 1706 / 2048, about 0.83 em, in
  // italic.
  return (italic ? it->italic : it->regular) / kArialUnitsPerEm;
}
