#pragma once

#include <cmath>

// Positions and sizes are in twips: 15 to a pixel, as on a display of 96
// pixels to the inch.
namespace qorvane::platform {

inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(double twips) {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline int PixelsToTwips(double pixels) {
  return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

}  // namespace qorvane::platform
