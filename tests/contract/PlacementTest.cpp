// The outer rectangle of a form's window (PlacedOuterRect, which every toolkit layer takes):
// scaled from 96 dpi, centred or at its designed place, and kept wholly on the work area; over
// the contract's case table (PlacementCases.h), in both builds.
#include "PlacementCases.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by GoogleTest next to PixelRect, for readable failures.
static void PrintTo(const PixelRect& r, std::ostream* out) {
  *out << '{' << r.left << ", " << r.top << ", " << r.width << ", " << r.height << '}';
}

namespace {

using placement::PlaceCase;
using placement::ScaleCase;

class Scale : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, RoundsToNearest) {
  EXPECT_EQ(ScaleDesigned(GetParam().designed, GetParam().scale), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Scale, testing::ValuesIn(placement::kScaleCases));

class Place : public testing::TestWithParam<PlaceCase> {};

TEST_P(Place, OuterRectangle) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(PlacedOuterRect(c.designed, c.scale, c.centred, c.screen, c.workArea), c.outer);
}

INSTANTIATE_TEST_SUITE_P(Windows, Place, testing::ValuesIn(placement::kPlaceCases),
                         [](const testing::TestParamInfo<PlaceCase>& info) {
                           return info.param.name;
                         });

}  // namespace
