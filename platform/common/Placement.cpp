// The outer rectangle of a form's window: scaled, centred or at its place, kept on the work area.
#include "Placement.h"

#include <algorithm>
#include <cmath>

int ScaleDesigned(int designed, double scale) {
  return static_cast<int>(std::lround(designed * scale));
}

PixelRect PlacedOuterRect(const PixelRect& designed, double scale, bool centred,
                          const PixelRect& screen, const PixelRect& workArea) {
  PixelRect r{ScaleDesigned(designed.left, scale), ScaleDesigned(designed.top, scale),
              ScaleDesigned(designed.width, scale), ScaleDesigned(designed.height, scale)};
  if (centred) {
    r.left = screen.left + std::max(0, (screen.width - r.width) / 2);
    r.top = screen.top + std::max(0, (screen.height - r.height) / 2);
  }
  // An empty work area (none known) leaves the window where it is.
  if (workArea.width > 0 && workArea.height > 0) {
    r.width = std::min(r.width, workArea.width);
    r.height = std::min(r.height, workArea.height);
    r.left = std::clamp(r.left, workArea.left, workArea.left + workArea.width - r.width);
    r.top = std::clamp(r.top, workArea.top, workArea.top + workArea.height - r.height);
  }
  return r;
}
