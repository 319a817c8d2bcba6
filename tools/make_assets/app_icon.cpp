// The app's own icon for the desktop's menus, at each size of the hicolor theme: the phone's
// teal tile with a white phone on it, drawn anew at every size so small ones stay crisp.
#include <string>

#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

// A phone standing upright: a rounded body with its screen cut out and a round home button.
Shape PhoneGlyph(float s) {
  float w = s * 0.40f, h = s * 0.60f;
  float left = (s - w) / 2, top = s * 0.17f;
  Shape body = RoundRect(left, top, w, h, s * 0.075f);
  Shape screen = RoundRect(left + w * 0.14f, top + h * 0.12f, w * 0.72f, h * 0.62f, s * 0.02f);
  Shape button = Circle(s / 2, top + h * 0.87f, s * 0.035f);
  return body.Subtract(screen).Subtract(button);
}

}  // namespace

std::vector<SpriteJob> AppIconSprites() {
  std::vector<SpriteJob> jobs;
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    std::string dir = std::to_string(size) + "x" + std::to_string(size);
    jobs.push_back({"hicolor/" + dir + "/apps/" + kAppId + ".png",
                    [size] { return IconTile(size, Hex(0x1FC6B4), PhoneGlyph(float(size))); }});
  }
  return jobs;
}

}  // namespace tinyphone::assets
