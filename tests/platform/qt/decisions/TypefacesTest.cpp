// Which installed family draws a designed face, and the designed face's metrics.
#include "platform/qt/decisions/Typefaces.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  const char* face;
  std::vector<std::string> installed;
  const char* family;
  bool designedMetrics;
};

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ChooseTypefaceTest : public testing::TestWithParam<Case> {};

const Case kCases[] = {
    {"FaceItselfInstalled", "Arial", {"DejaVu Sans", "Arial", "Liberation Sans"}, "Arial", true},
    {"FaceItselfAnyCase", "arial", {"ARIAL"}, "arial", true},
    {"MissingFaceTakesLiberationSans",
     "Arial",
     {"DejaVu Sans", "Liberation Sans"},
     "Liberation Sans",
     true},
    {"LiberationSansBeforeArimo", "Arial", {"Arimo", "Liberation Sans"}, "Liberation Sans", true},
    {"ArimoWhenNoLiberation", "Arial", {"Nimbus Sans", "Arimo"}, "Arimo", true},
    {"StandInWithFoundry", "Arial", {"Liberation Sans [1ASC]"}, "Liberation Sans", true},
    {"MenuFaceTakesTheSameStandIn",
     "MS Sans Serif",
     {"Liberation Mono", "Liberation Sans"},
     "Liberation Sans",
     true},
    // The menu face on a machine with Windows' fonts but not the bitmap face itself.
    {"MenuFaceTakesItsOutlineSuccessor",
     "MS Sans Serif",
     {"Liberation Sans", "Arial", "Microsoft Sans Serif"},
     "Microsoft Sans Serif",
     true},
    {"MenuFaceTakesArialBeforeItsClones",
     "MS Sans Serif",
     {"Liberation Sans", "Arial"},
     "Arial",
     true},
    // Families of a similar design but other widths never stand in.
    {"NoCondensedOrNarrowStandIn",
     "Arial",
     {"Liberation Sans Narrow", "Arimo Condensed", "DejaVu Sans Condensed", "Nimbus Sans Narrow"},
     "Arial",
     false},
    {"NoneInstalled", "Arial", {"Nimbus Sans", "DejaVu Sans"}, "Arial", false},
    {"NothingInstalled", "MS Sans Serif", {}, "MS Sans Serif", false},
    // A name only contained in an installed one is not installed.
    {"PrefixIsNotTheFace", "Arial", {"Arial Black", "Arial Narrow"}, "Arial", false},
    {"UnknownFaceHasNoStandIn", "Tahoma", {"Liberation Sans"}, "Tahoma", false},
};

TEST_P(ChooseTypefaceTest, Family) {
  const Case& c = GetParam();
  const TypefaceChoice choice = ChooseTypeface(c.face, c.installed);
  EXPECT_EQ(choice.family, c.family);
  EXPECT_EQ(choice.designedMetrics, c.designedMetrics);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseTypefaceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(TypefacesTest, DesignedFacesAreSansSerif) {
  EXPECT_TRUE(IsSansSerifFace("Arial"));
  EXPECT_TRUE(IsSansSerifFace("MS Sans Serif"));
  EXPECT_FALSE(IsSansSerifFace("Courier New"));
}

// Arial's line spacing is 2355/2048 em: 13 pixels at 11 (rounded up), 26 at 22.
TEST(TypefacesTest, ArialLineSpacing) {
  ASSERT_TRUE(DesignedLineSpacing("Arial").has_value());
  EXPECT_DOUBLE_EQ(*DesignedLineSpacing("Arial"), 2355.0 / 2048.0);
  EXPECT_FALSE(DesignedLineSpacing("MS Sans Serif").has_value());
}

struct AdvanceCase {
  char32_t c;
  bool italic;
  int units;  // of 2048
};

// A few of Arial's advances, regular and italic; its italic Cyrillic has widths of its own.
TEST(TypefacesTest, ArialAdvances) {
  const AdvanceCase cases[] = {
      {U' ', false, 569},  {U'A', false, 1366}, {U'i', true, 455},   {U'0', false, 1139},
      {U'т', false, 938},  {U'т', true, 1706},  {U'Д', false, 1387}, {U'Д', true, 1442},
      {U'ё', false, 1139}, {U'—', false, 2048}, {U'.', true, 569},
  };
  for (const AdvanceCase& c : cases) {
    ASSERT_TRUE(DesignedAdvance("Arial", c.c, c.italic).has_value()) << static_cast<int>(c.c);
    EXPECT_DOUBLE_EQ(*DesignedAdvance("Arial", c.c, c.italic), c.units / 2048.0)
        << static_cast<int>(c.c) << (c.italic ? " italic" : "");
  }
  EXPECT_FALSE(DesignedAdvance("Arial", U'語', false).has_value());
  EXPECT_FALSE(DesignedAdvance("Tahoma", U'A', false).has_value());
}

}  // namespace
