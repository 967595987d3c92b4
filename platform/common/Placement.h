// Where a form's window goes: its designed outer rectangle (at 96 dpi) scaled to the screen's
// density, centred or at its designed place, and kept wholly on the screen's work area. In
// device pixels, for every toolkit layer.
#pragma once

// A rectangle in device pixels: its top left corner and its size.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A designed length (at 96 dpi) at `scale` device pixels per designed pixel, rounded to nearest
// (halves away from zero).
int ScaleDesigned(int designed, double scale);

// The outer rectangle of a window designed as `designed` (outer, frame included, at 96 dpi) at
// `scale`. A centred window sits in the middle of `screen`, never above or left of its corner;
// otherwise at its designed place, scaled. Then the whole window is kept on `workArea`: moved
// onto it, and cut to its size where it is larger.
PixelRect PlacedOuterRect(const PixelRect& designed, double scale, bool centred,
                          const PixelRect& screen, const PixelRect& workArea);
