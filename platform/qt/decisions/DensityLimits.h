// The scale of the windows kept within 0.5x to 8x of the designed 96 dpi, whatever the desktop
// says. Toolkit-free: platform/qt/Density.cpp reads the settings and writes what this decides.
#pragma once

#include <optional>

// A setting as read: whether it is there, and its value when that is a positive, finite number.
struct DensityReading {
  bool present = false;
  std::optional<double> value;
};

// What to set for this process instead; nothing where the setting can stay.
struct DensityOverride {
  std::optional<int> fontDpi;         // QT_FONT_DPI
  bool dropScaleFactor = false;       // unset QT_SCALE_FACTOR
  std::optional<double> scaleFactor;  // QT_SCALE_FACTOR
};

// `dpi` is the density Qt would take (QT_FONT_DPI, else Xft.dpi on X11): one that is no number
// counts as 96, one outside 48 to 768 is clamped, and a fraction is rounded. `scaleFactor`
// (QT_SCALE_FACTOR) multiplies the density's scale: no number drops it, and a product outside
// 0.5 to 8 is brought back into it.
DensityOverride SaneDensity(const DensityReading& dpi, const DensityReading& scaleFactor);
