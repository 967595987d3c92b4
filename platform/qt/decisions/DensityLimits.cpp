// The density's limits and the overrides that keep a setting within them.
#include "DensityLimits.h"

#include <algorithm>
#include <cmath>

namespace {

// Settles the dots per inch first, then limits the scale factor by its product with the settled
// density.
constexpr double kDesignedDpi = 96.0;
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 8.0;

}  // namespace

DensityOverride SaneDensity(const DensityReading& dpi, const DensityReading& scaleFactor) {
  DensityOverride result;
  double dpiScale = 1.0;
  if (dpi.present) {
    const double sane = std::clamp(dpi.value.value_or(kDesignedDpi), kSmallestScale * kDesignedDpi,
                                   kLargestScale * kDesignedDpi);
    const double whole = std::round(sane);
    // With no usable number, 96 is written; 96.4 gives 96, 1000 gives 768, and 120 is left alone.
    if (!dpi.value || whole != *dpi.value) {
      result.fontDpi = static_cast<int>(whole);
    }
    dpiScale = whole / kDesignedDpi;
  }
  if (scaleFactor.present) {
    if (!scaleFactor.value) {
      result.dropScaleFactor = true;
    } else {
      const double total = std::clamp(*scaleFactor.value * dpiScale, kSmallestScale, kLargestScale);
      if (total != *scaleFactor.value * dpiScale) {
        // The density multiplies this again: at 192 dpi a factor of 5 makes 10, so 4 is written to
        // reach 8.
        result.scaleFactor = total / dpiScale;
      }
    }
  }
  return result;
}
