// The cases of a window's placement, one table for every implementation: the shared
// PlacedOuterRect (tests/contract/PlacementTest.cpp, in both builds) and the Win32 layer's
// DesignedOuterRect at a DPI (tests/platform/win32/DpiTest.cpp). Every scale here is a whole DPI
// (x 96).
#pragma once

#include "platform/common/Placement.h"

#include <array>
#include <ostream>

namespace placement {

struct ScaleCase {
  int designed;
  double scale;
  int pixels;
};

// Rounded to nearest, halves away from zero.
constexpr std::array kScaleCases{
    ScaleCase{310, 1.0, 310},  ScaleCase{310, 2.0, 620}, ScaleCase{241, 1.5, 362},  // 361.5
    ScaleCase{11, 1.25, 14},                                                        // 13.75
    ScaleCase{289, 1.75, 506},                                                      // 505.75
    ScaleCase{130, 0.5, 65},   ScaleCase{-3, 1.5, -5},                              // -4.5
    ScaleCase{0, 8.0, 0},      ScaleCase{0, 2.0, 0},
};

struct PlaceCase {
  const char* name;
  PixelRect designed;
  double scale;
  bool centred;
  PixelRect screen;
  PixelRect workArea;
  PixelRect outer;
};

constexpr PixelRect kMain{240, 124, 310, 241};
constexpr PixelRect kAbout{192, 133, 300, 130};

constexpr std::array kPlaceCases{
    // Centred: the designed place does not count; the middle is that of the whole screen, not
    // of the work area.
    PlaceCase{
        "MainAt1x", kMain, 1.0, true, {0, 0, 1024, 768}, {0, 0, 1024, 740}, {357, 263, 310, 241}},
    PlaceCase{"MainAt1xWholeScreen",
              kMain,
              1.0,
              true,
              {0, 0, 1024, 768},
              {0, 0, 1024, 768},
              {357, 263, 310, 241}},
    PlaceCase{
        "MainAt2x", kMain, 2.0, true, {0, 0, 2048, 1536}, {0, 0, 2048, 1536}, {714, 527, 620, 482}},
    // At 125 % and 150 %, ratios that are not whole numbers: each length rounded to nearest
    // (387.5, 301.25; 465, 361.5), then centred.
    PlaceCase{"MainAt125Percent",
              kMain,
              1.25,
              true,
              {0, 0, 1024, 768},
              {0, 0, 1024, 768},
              {318, 233, 388, 301}},
    PlaceCase{"MainAt150Percent",
              kMain,
              1.5,
              true,
              {0, 0, 1920, 1080},
              {0, 0, 1920, 1040},
              {727, 359, 465, 362}},
    PlaceCase{"MainOnSecondScreen",
              kMain,
              1.0,
              true,
              {1024, 0, 1024, 768},
              {1024, 0, 1024, 768},
              {1381, 263, 310, 241}},
    // On a second screen to the right of the first, above a taskbar.
    PlaceCase{"MainOnSecondScreenAboveTaskbar",
              kMain,
              1.0,
              true,
              {1024, 0, 1024, 768},
              {1024, 0, 1024, 728},
              {1381, 263, 310, 241}},
    // Centred and larger than the screen: at its corner, not above or left of it, and cut to the
    // work area.
    PlaceCase{
        "MainOnTinyScreen", kMain, 1.0, true, {0, 0, 300, 200}, {0, 0, 300, 200}, {0, 0, 300, 200}},
    PlaceCase{
        "MainAt8x", kMain, 8.0, true, {0, 0, 1280, 1024}, {0, 30, 1280, 994}, {0, 30, 1280, 994}},
    // The work area beside a panel on the left: the centred window moves off the panel.
    PlaceCase{"MainPastPanel",
              kMain,
              3.0,
              true,
              {0, 0, 1024, 768},
              {64, 0, 960, 768},
              {64, 22, 930, 723}},
    // At 3x larger than the work area beside a taskbar on the left: cut to the work area and
    // moved onto it, off the taskbar.
    PlaceCase{"MainLargerThanWorkArea",
              kMain,
              3.0,
              true,
              {0, 0, 800, 600},
              {48, 0, 752, 600},
              {48, 0, 752, 600}},
    // At the designed place, scaled with the size.
    PlaceCase{"AboutAt1x",
              kAbout,
              1.0,
              false,
              {0, 0, 1024, 768},
              {0, 0, 1024, 768},
              {192, 133, 300, 130}},
    PlaceCase{"AboutAt1xAboveTaskbar",
              kAbout,
              1.0,
              false,
              {0, 0, 1024, 768},
              {0, 0, 1024, 728},
              {192, 133, 300, 130}},
    PlaceCase{"AboutAt2x",
              kAbout,
              2.0,
              false,
              {0, 0, 2048, 1536},
              {0, 0, 2048, 1536},
              {384, 266, 600, 260}},
    // 166.25 and 162.5 at 125 %, 199.5 at 150 %.
    PlaceCase{"AboutAt125Percent",
              kAbout,
              1.25,
              false,
              {0, 0, 1024, 768},
              {0, 0, 1024, 728},
              {240, 166, 375, 163}},
    PlaceCase{"AboutAt150Percent",
              kAbout,
              1.5,
              false,
              {0, 0, 1920, 1080},
              {0, 0, 1920, 1040},
              {288, 200, 450, 195}},
    // Its far corner past the work area (above a taskbar): moved in whole, not cut.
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
    PlaceCase{
        "AboutWithoutWorkArea", kAbout, 3.0, false, {0, 0, 1280, 720}, {}, {576, 399, 900, 390}},
};

// For readable failures: a case by its name.
inline void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

}  // namespace placement
