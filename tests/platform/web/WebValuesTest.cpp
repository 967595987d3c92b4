// The framework's colours and fonts as the page's CSS: colours byte by byte, fonts with the
// designed faces' stand-ins in the order the desktop takes them.
#include "platform/web/WebValues.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Two tables pin how the framework's values turn into CSS text: a TColor into a hex colour, a
// TFont into the font shorthand. Each row becomes one named test that passes its value through
// web::CssColour or web::CssFont and compares the entire result, so letter case, quotes, commas
// and the order of families all count.
struct ColourCase {
  const char* name;
  TColor colour;
  const char* css;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColourCase; without it a failure would dump the struct's bytes.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class CssColours : public testing::TestWithParam<ColourCase> {};

TEST_P(CssColours, Hex) { EXPECT_EQ(web::CssColour(GetParam().colour), GetParam().css); }

// Purple reads the same with red and blue swapped; 0x123456 does not: its low byte 0x56 comes
// first, giving #563412.
INSTANTIATE_TEST_SUITE_P(Values, CssColours,
                         testing::Values(ColourCase{"Black", 0x000000, "#000000"},
                                         ColourCase{"RedIsTheLowByte", 0x0000FF, "#ff0000"},
                                         ColourCase{"BlueIsTheThirdByte", 0xFF0000, "#0000ff"},
                                         ColourCase{"Purple", 0x800080, "#800080"},
                                         ColourCase{"EachByteApart", 0x123456, "#563412"},
                                         ColourCase{"ButtonFace", clBtnFace, "#f0f0f0"}),
                         [](const testing::TestParamInfo<ColourCase>& info) {
                           // GoogleTest needs these names unique within the suite and made of
                           // letters, digits or underscores.
                           return info.param.name;
                         });

struct FontCase {
  const char* name;
  TFont font;
  const char* css;
};

void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }

class CssFonts : public testing::TestWithParam<FontCase> {};

TEST_P(CssFonts, Shorthand) { EXPECT_EQ(web::CssFont(GetParam().font), GetParam().css); }

// Sets only what the rows vary; the rest keeps TFont's defaults.
TFont font(const char* name, int height, bool italic) {
  TFont f;
  f.Name = name;
  f.Height = height;
  f.Italic = italic;
  return f;
}

// The size is the height without its sign: -22 gives 22px and 14 gives 14px.
INSTANTIATE_TEST_SUITE_P(
    Values, CssFonts,
    testing::Values(FontCase{"MenuFace", font("MS Sans Serif", -11, false),
                             "11px \"MS Sans Serif\", \"Microsoft Sans Serif\", \"Arial\", "
                             "\"Liberation Sans\", \"Arimo\", sans-serif"},
                    FontCase{"ItalicArial", font("Arial", -22, true),
                             "italic 22px \"Arial\", \"Liberation Sans\", \"Arimo\", sans-serif"},
                    FontCase{"PositiveHeight", font("Arial", 14, false),
                             "14px \"Arial\", \"Liberation Sans\", \"Arimo\", sans-serif"},
                    FontCase{"FaceAnyCase", font("arial", -11, false),
                             "11px \"arial\", \"Liberation Sans\", \"Arimo\", sans-serif"},
                    // A face without stand-ins is left to the browser, as to the desktop's system.
                    FontCase{"UnknownFace", font("Tahoma", -11, false), "11px \"Tahoma\""}),
    [](const testing::TestParamInfo<FontCase>& info) { return info.param.name; });

}  // namespace
