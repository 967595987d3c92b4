// The outer rectangle of a form's window: scaled from 96 dpi, centred or at its designed place,
// and kept wholly on the work area.
#include "platform/common/Placement.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by GoogleTest next to PixelRect, for readable failures.
static void PrintTo(const PixelRect& r, std::ostream* out) {
  *out << '{' << r.left << ", " << r.top << ", " << r.width << ", " << r.height << '}';
}

namespace {

struct ScaleCase {
  int designed;
  double scale;
  int pixels;
};

class Scale : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, RoundsToNearest) {
  EXPECT_EQ(ScaleDesigned(GetParam().designed, GetParam().scale), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Scale,
                         testing::Values(ScaleCase{310, 1.0, 310}, ScaleCase{310, 2.0, 620},
                                         ScaleCase{241, 1.5, 362},                         // 361.5
                                         ScaleCase{11, 1.25, 14},                          // 13.75
                                         ScaleCase{289, 1.75, 506},                        // 505.75
                                         ScaleCase{130, 0.5, 65}, ScaleCase{-3, 1.5, -5},  // -4.5
                                         ScaleCase{0, 8.0, 0}));

struct PlaceCase {
  const char* name;
  PixelRect designed;
  double scale;
  bool centred;
  PixelRect screen;
  PixelRect workArea;
  PixelRect outer;
};

class Place : public testing::TestWithParam<PlaceCase> {};

TEST_P(Place, OuterRectangle) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(PlacedOuterRect(c.designed, c.scale, c.centred, c.screen, c.workArea), c.outer);
}

constexpr PixelRect kMain{240, 124, 310, 241};
constexpr PixelRect kAbout{192, 133, 300, 130};

INSTANTIATE_TEST_SUITE_P(
    Windows, Place,
    testing::Values(
        // Centred: the designed place does not count; the middle is that of the whole screen,
        // not of the work area.
        PlaceCase{"MainAt1x",
                  kMain,
                  1.0,
                  true,
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 740},
                  {357, 263, 310, 241}},
        PlaceCase{"MainAt2x",
                  kMain,
                  2.0,
                  true,
                  {0, 0, 2048, 1536},
                  {0, 0, 2048, 1536},
                  {714, 527, 620, 482}},
        PlaceCase{"MainOnSecondScreen",
                  kMain,
                  1.0,
                  true,
                  {1024, 0, 1024, 768},
                  {1024, 0, 1024, 768},
                  {1381, 263, 310, 241}},
        // Centred and larger than the screen: at its corner, cut to the work area.
        PlaceCase{"MainOnTinyScreen",
                  kMain,
                  1.0,
                  true,
                  {0, 0, 300, 200},
                  {0, 0, 300, 200},
                  {0, 0, 300, 200}},
        PlaceCase{"MainAt8x",
                  kMain,
                  8.0,
                  true,
                  {0, 0, 1280, 1024},
                  {0, 30, 1280, 994},
                  {0, 30, 1280, 994}},
        // The work area beside a panel on the left: the centred window moves off the panel.
        PlaceCase{"MainPastPanel",
                  kMain,
                  3.0,
                  true,
                  {0, 0, 1024, 768},
                  {64, 0, 960, 768},
                  {64, 22, 930, 723}},
        // At the designed place, scaled with the size.
        PlaceCase{"AboutAt1x",
                  kAbout,
                  1.0,
                  false,
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 768},
                  {192, 133, 300, 130}},
        PlaceCase{"AboutAt2x",
                  kAbout,
                  2.0,
                  false,
                  {0, 0, 2048, 1536},
                  {0, 0, 2048, 1536},
                  {384, 266, 600, 260}},
        // Its far corner past the work area: moved in whole, not cut.
        PlaceCase{"AboutAt3xOnSmallScreen",
                  kAbout,
                  3.0,
                  false,
                  {0, 0, 1280, 720},
                  {0, 0, 1280, 680},
                  {380, 290, 900, 390}},
        // Its designed place left of and above a work area that starts further in.
        PlaceCase{"AboutBeforeWorkArea",
                  kAbout,
                  1.0,
                  false,
                  {0, 0, 1024, 768},
                  {200, 150, 824, 618},
                  {200, 150, 300, 130}},
        // Larger than the work area in one direction only: cut in that one.
        PlaceCase{"AboutWiderThanWorkArea",
                  kAbout,
                  4.0,
                  false,
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 768},
                  {0, 248, 1024, 520}},
        // No work area known: the window stays where the scale puts it.
        PlaceCase{"AboutWithoutWorkArea",
                  kAbout,
                  3.0,
                  false,
                  {0, 0, 1280, 720},
                  {},
                  {576, 399, 900, 390}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace
