// The density kept within 0.5x to 8x of 96 dpi: what QT_FONT_DPI and QT_SCALE_FACTOR become for
// each reading of the density and the scale factor.
#include "platform/qt/decisions/DensityLimits.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace {

constexpr DensityReading kAbsent{};
constexpr DensityReading kNoNumber{true, std::nullopt};
constexpr DensityReading read(double value) { return {true, value}; }

struct DensityCase {
  const char* name;
  DensityReading dpi;
  DensityReading scaleFactor;
  std::optional<int> fontDpi;
  bool dropScaleFactor;
  std::optional<double> setScaleFactor;
};

void PrintTo(const DensityCase& c, std::ostream* out) { *out << c.name; }

class Density : public testing::TestWithParam<DensityCase> {};

TEST_P(Density, Overrides) {
  const DensityCase& c = GetParam();
  const DensityOverride sane = SaneDensity(c.dpi, c.scaleFactor);
  EXPECT_EQ(sane.fontDpi, c.fontDpi);
  EXPECT_EQ(sane.dropScaleFactor, c.dropScaleFactor);
  EXPECT_EQ(sane.scaleFactor, c.setScaleFactor);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, Density,
    testing::Values(
        DensityCase{"NothingSet", kAbsent, kAbsent, std::nullopt, false, std::nullopt},
        // A whole density within range stays; a fraction is rounded.
        DensityCase{"Designed", read(96), kAbsent, std::nullopt, false, std::nullopt},
        DensityCase{"Double", read(192), kAbsent, std::nullopt, false, std::nullopt},
        DensityCase{"Fraction", read(120.4), kAbsent, 120, false, std::nullopt},
        // Out of range: clamped to 48 or 768 dpi; no number counts as 96.
        DensityCase{"Huge", read(10000), kAbsent, 768, false, std::nullopt},
        DensityCase{"Absurd", read(1e9), kAbsent, 768, false, std::nullopt},
        DensityCase{"Tiny", read(20), kAbsent, 48, false, std::nullopt},
        DensityCase{"NoNumber", kNoNumber, kAbsent, 96, false, std::nullopt},
        // The scale factor: dropped when no number, kept when the product is in range, else
        // brought back so that the product is 0.5 or 8.
        DensityCase{"ScaleNoNumber", kAbsent, kNoNumber, std::nullopt, true, std::nullopt},
        DensityCase{"ScaleInRange", kAbsent, read(2), std::nullopt, false, std::nullopt},
        DensityCase{"ScaleTooLarge", kAbsent, read(1000), std::nullopt, false, 8.0},
        DensityCase{"ScaleTooSmall", kAbsent, read(0.1), std::nullopt, false, 0.5},
        DensityCase{"ScaleTimesDensity", read(192), read(8), std::nullopt, false, 4.0},
        DensityCase{"ScaleTimesClampedDensity", read(10000), read(2), 768, false, 1.0},
        DensityCase{"BothSmall", read(48), read(0.5), std::nullopt, false, 1.0}),
    [](const testing::TestParamInfo<DensityCase>& info) { return info.param.name; });

}  // namespace
