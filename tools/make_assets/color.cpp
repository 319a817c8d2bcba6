// Colours for the generated pictures: hex parsing and blends between shades.
// Blending is done in straight (non-premultiplied) space so a gradient never goes grey.
#include "color.h"

namespace tinyphone::assets {

Color Hex(uint32_t rgb, float alpha) {
  return Color{static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
               static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
               static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

Color Mix(Color from, Color to, float t) {
  return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
               from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Color Lighter(Color c, float t) {
  Color white = kWhite;
  white.a = c.a;
  return Mix(c, white, t);
}

Color Darker(Color c, float t) {
  return Mix(c, Color{0, 0, 0, c.a}, t);
}

Color WithAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

}  // namespace tinyphone::assets
