// Designed sizes and places (at 96 dpi) in device pixels at a window's DPI: the Win32 layer's
// ScaleToDpi and DesignedOuterRect over the contract's placement cases (tests/contract), each
// scale as its DPI and each rectangle as a RECT.
#include "platform/win32/Dpi.h"

#include "tests/contract/PlacementCases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using placement::PlaceCase;
using placement::ScaleCase;

UINT dpiOf(double scale) { return static_cast<UINT>(std::lround(scale * win32::kDesignDpi)); }

RECT toRect(const PixelRect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

class ScaleToDpi : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleToDpi, RoundsToNearest) {
  EXPECT_EQ(win32::ScaleToDpi(GetParam().designed, dpiOf(GetParam().scale)), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ScaleToDpi, testing::ValuesIn(placement::kScaleCases));

class PlaceAtDpi : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceAtDpi, OuterRectangle) {
  const PlaceCase& c = GetParam();
  const RECT r =
      win32::DesignedOuterRect(c.designed.left, c.designed.top, c.designed.width, c.designed.height,
                               c.centred, toRect(c.screen), toRect(c.workArea), dpiOf(c.scale));
  const RECT outer = toRect(c.outer);
  EXPECT_EQ(r.left, outer.left);
  EXPECT_EQ(r.top, outer.top);
  EXPECT_EQ(r.right, outer.right);
  EXPECT_EQ(r.bottom, outer.bottom);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlaceAtDpi, testing::ValuesIn(placement::kPlaceCases),
                         [](const testing::TestParamInfo<PlaceCase>& info) {
                           return info.param.name;
                         });

}  // namespace
