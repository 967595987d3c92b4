// Pixel values of an X visual that puts each channel in a mask of its own (TrueColor, and
// DirectColor with its default map of levels). Toolkit-free.
#pragma once

#include <cstdint>

struct ChannelMasks {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
};

// The pixel for an 8-bit-a-channel colour: each channel at the nearest level its mask holds, in
// that mask's bits; a channel with no mask adds nothing.
std::uint32_t TrueColourPixel(int red, int green, int blue, const ChannelMasks& masks);
