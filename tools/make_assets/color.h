// Colours for the generated pictures: straight-alpha RGBA in 0..1, plus the few blends the
// artwork needs (lighter/darker shades of one hue keep every picture in a single palette).
#pragma once

#include <cstdint>

namespace tinyphone::assets {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB, the way designers hand colours over.
Color Hex(uint32_t rgb, float alpha = 1.0f);
Color Mix(Color from, Color to, float t);
Color Lighter(Color c, float t);
Color Darker(Color c, float t);
Color WithAlpha(Color c, float alpha);

inline const Color kWhite{1, 1, 1, 1};
inline const Color kClear{0, 0, 0, 0};

}  // namespace tinyphone::assets
