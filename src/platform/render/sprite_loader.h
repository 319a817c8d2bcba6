// Decodes PNG, JPEG, TGA and SVG files into RGBA8 sprites, whole or at a smaller size, or opens
// them to be decoded when drawn. Touches no renderer, only surfaces, so any thread may call it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/sprite.h"

namespace render {

struct SpriteLoad {
  std::shared_ptr<const ui::Sprite> sprite;
  std::string error;  // one line naming the file, set when sprite is null

  explicit operator bool() const { return sprite != nullptr; }
};

// The largest sprite side: a bigger picture is refused from its header, before it is decoded.
inline constexpr uint32_t kMaxSpriteSide = 4096;

// The whole picture, its pixels kept: for sprites whose pixels are read back.
SpriteLoad LoadSprite(std::string_view path);

// The picture's name and size with a decoder and no pixels: what the file is, its size and (for
// PNG) its header are checked now, the pixels decoded by whoever draws it at the size it needs.
SpriteLoad OpenSprite(std::string_view path);

// The file's pixels at width x height (each side clamped to 1 .. its own), shrunk on the way in;
// at its own size they are the pixels LoadSprite gives. Empty, with error set, on failure.
std::vector<uint8_t> DecodeSprite(std::string_view path, int width, int height, std::string& error);

}  // namespace render
