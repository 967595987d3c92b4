// Pixel values of true-colour visuals: each channel at its nearest level, in its own mask.
#include "platform/qt/decisions/TrueColour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

// Xvfb's 8-bit visuals: red in the low 3 bits, green in the next 3, blue in the top 2.
constexpr ChannelMasks kXvfb8{0x07, 0x38, 0xC0};
// The other 3-3-2 order, blue at the bottom.
constexpr ChannelMasks kRgb332{0xE0, 0x1C, 0x03};
constexpr ChannelMasks kRgb565{0xF800, 0x07E0, 0x001F};
constexpr ChannelMasks kRgb888{0xFF0000, 0x00FF00, 0x0000FF};

struct Case {
  const char* name;
  int red, green, blue;
  ChannelMasks masks;
  std::uint32_t pixel;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TrueColourTest : public testing::TestWithParam<Case> {};

// Levels of 3 bits lie 255/7 apart (0, 36.4, 72.9 ... 255), of 2 bits 85 apart.
const Case kCases[] = {
    {"BlackXvfb", 0, 0, 0, kXvfb8, 0x00},
    {"WhiteXvfb", 255, 255, 255, kXvfb8, 0xFF},
    {"RedXvfb", 255, 0, 0, kXvfb8, 0x07},
    {"LimeXvfb", 0, 255, 0, kXvfb8, 0x38},
    {"BlueXvfb", 0, 0, 255, kXvfb8, 0xC0},
    // The form's purple: red 128 is level 4 of 7 (145.7 nearer than 109.3), blue level 2 of 3.
    {"PurpleXvfb", 128, 0, 128, kXvfb8, 0x84},
    // The style's highlight, three channels apart: red level 1, green 4, blue 2.
    {"HighlightXvfb", 48, 140, 198, kXvfb8, 0xA1},
    {"HighlightRgb332", 48, 140, 198, kRgb332, 0x32},
    // Either side of the midpoint between levels 0 and 1 (18.2 of red, 42.5 of blue).
    {"RedBelowMidpoint", 18, 0, 0, kXvfb8, 0x00},
    {"RedAboveMidpoint", 19, 0, 0, kXvfb8, 0x01},
    {"BlueBelowMidpoint", 0, 0, 42, kXvfb8, 0x00},
    {"BlueAboveMidpoint", 0, 0, 43, kXvfb8, 0x40},
    {"HighlightRgb565", 48, 140, 198, kRgb565, (6U << 11U) | (35U << 5U) | 24U},
    {"HighlightRgb888", 48, 140, 198, kRgb888, 0x308CC6},
    // A visual without a blue mask (grey levels in red and green only) takes none of it.
    {"NoBlueMask", 255, 255, 255, ChannelMasks{0x07, 0x38, 0}, 0x3F},
};

TEST_P(TrueColourTest, Pixel) {
  const Case& c = GetParam();
  EXPECT_EQ(TrueColourPixel(c.red, c.green, c.blue, c.masks), c.pixel);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrueColourTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
