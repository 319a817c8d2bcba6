// A picture: RGBA8 pixels made in code or decoded whole, or a file that is decoded when it is
// drawn, at the size it is drawn. Immutable once made, so threads may share it as
// shared_ptr<const Sprite>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The file behind a sprite, decoded on request at any size up to its own. Safe to call from
// several threads at once.
class SpriteDecoder {
 public:
  virtual ~SpriteDecoder() = default;
  // width * height * 4 bytes (rows from the top, r, g, b, a), or empty with error set.
  virtual std::vector<uint8_t> Decode(int width, int height, std::string& error) const = 0;
};

struct Sprite {
  std::string name;
  // The picture's own size, which layout (aspect, fills) goes by whatever size it is decoded at.
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: r, g, b, a; empty when decoder is set
  // Set for sprites opened from a file: the renderer decodes them itself and keeps no pixels.
  std::shared_ptr<const SpriteDecoder> decoder;
};

}  // namespace ui
