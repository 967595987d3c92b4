// Designed sizes and places (at 96 dpi) in device pixels at a window's DPI.
#include "platform/win32/Dpi.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ScaleCase {
  int designed;
  UINT dpi;
  int pixels;
};

class Scale : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, RoundsToNearest) {
  EXPECT_EQ(win32::ScaleToDpi(GetParam().designed, GetParam().dpi), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Scale,
                         testing::Values(ScaleCase{310, 96, 310}, ScaleCase{310, 192, 620},
                                         ScaleCase{241, 144, 362},  // 361.5
                                         ScaleCase{11, 120, 14},    // 13.75
                                         ScaleCase{289, 168, 506},  // 505.75
                                         ScaleCase{0, 192, 0}));

struct PlaceCase {
  const char* name;
  int left, top, width, height;
  bool centred;
  RECT monitor;
  RECT work;
  UINT dpi;
  RECT outer;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class Place : public testing::TestWithParam<PlaceCase> {};

TEST_P(Place, OuterRectangle) {
  const PlaceCase& c = GetParam();
  const RECT r = win32::DesignedOuterRect(c.left, c.top, c.width, c.height, c.centred, c.monitor,
                                          c.work, c.dpi);
  EXPECT_EQ(r.left, c.outer.left);
  EXPECT_EQ(r.top, c.outer.top);
  EXPECT_EQ(r.right, c.outer.right);
  EXPECT_EQ(r.bottom, c.outer.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Place,
    testing::Values(
        // The main window, centred; its designed place does not count.
        PlaceCase{"MainAt96",
                  240,
                  124,
                  310,
                  241,
                  true,
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 768},
                  96,
                  {357, 263, 667, 504}},
        PlaceCase{"MainAt192",
                  240,
                  124,
                  310,
                  241,
                  true,
                  {0, 0, 2048, 1536},
                  {0, 0, 2048, 1536},
                  192,
                  {714, 527, 1334, 1009}},
        // At 125 % and 150 %, ratios that are not whole numbers: each length rounded to nearest
        // (387.5, 301.25; 465, 361.5), then centred.
        PlaceCase{"MainAt120",
                  240,
                  124,
                  310,
                  241,
                  true,
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 768},
                  120,
                  {318, 233, 706, 534}},
        PlaceCase{"MainAt144",
                  240,
                  124,
                  310,
                  241,
                  true,
                  {0, 0, 1920, 1080},
                  {0, 0, 1920, 1040},
                  144,
                  {727, 359, 1192, 721}},
        // On a second monitor to the right of the first.
        PlaceCase{"MainOnSecondMonitor",
                  240,
                  124,
                  310,
                  241,
                  true,
                  {1024, 0, 2048, 768},
                  {1024, 0, 2048, 728},
                  96,
                  {1381, 263, 1691, 504}},
        // Larger than the monitor: at its corner, not above or left of it, and cut to it.
        PlaceCase{"MainOnTinyMonitor",
                  240,
                  124,
                  310,
                  241,
                  true,
                  {0, 0, 300, 200},
                  {0, 0, 300, 200},
                  96,
                  {0, 0, 300, 200}},
        // At 288 dpi larger than the work area beside a taskbar on the left: cut to the work
        // area and moved onto it, off the taskbar.
        PlaceCase{"MainLargerThanWorkArea",
                  240,
                  124,
                  310,
                  241,
                  true,
                  {0, 0, 800, 600},
                  {48, 0, 800, 600},
                  288,
                  {48, 0, 800, 600}},
        // About, at its designed place, which scales with the size.
        PlaceCase{"AboutAt96",
                  192,
                  133,
                  300,
                  130,
                  false,
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 728},
                  96,
                  {192, 133, 492, 263}},
        PlaceCase{"AboutAt192",
                  192,
                  133,
                  300,
                  130,
                  false,
                  {0, 0, 2048, 1536},
                  {0, 0, 2048, 1536},
                  192,
                  {384, 266, 984, 526}},
        // 166.25 and 162.5 at 120 dpi, 199.5 at 144 dpi.
        PlaceCase{"AboutAt120",
                  192,
                  133,
                  300,
                  130,
                  false,
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 728},
                  120,
                  {240, 166, 615, 329}},
        PlaceCase{"AboutAt144",
                  192,
                  133,
                  300,
                  130,
                  false,
                  {0, 0, 1920, 1080},
                  {0, 0, 1920, 1040},
                  144,
                  {288, 200, 738, 395}},
        // At 288 dpi on a small screen its designed place puts its far corner past the work
        // area (above a taskbar): it moves in, whole.
        PlaceCase{"AboutAt288OnSmallScreen",
                  192,
                  133,
                  300,
                  130,
                  false,
                  {0, 0, 1280, 720},
                  {0, 0, 1280, 680},
                  288,
                  {380, 290, 1280, 680}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace
