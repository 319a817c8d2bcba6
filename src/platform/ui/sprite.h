// A decoded picture: RGBA8 pixels, row by row from the top. Immutable once loaded, so worker
// threads may decode sprites and hand them to the main thread as shared_ptr<const Sprite>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: r, g, b, a
};

}  // namespace ui
