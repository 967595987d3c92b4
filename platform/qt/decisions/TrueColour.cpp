// An RGB colour as the pixel value of a visual with a mask for each channel.
#include "TrueColour.h"

#include <bit>

namespace {

// One channel scaled to its mask's levels, rounded to the nearest, in the mask's place.
std::uint32_t inMask(int value, std::uint32_t mask) {
  if (mask == 0) {
    return 0;
  }
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> static_cast<unsigned>(shift);
  return ((static_cast<std::uint32_t>(value) * top + 127U) / 255U) << static_cast<unsigned>(shift);
}

}  // namespace

std::uint32_t TrueColourPixel(int red, int green, int blue, const ChannelMasks& masks) {
  return inMask(red, masks.red) | inMask(green, masks.green) | inMask(blue, masks.blue);
}
