// Decodes PNG and JPEG files into RGBA8 sprites. Touches no renderer, only surfaces, so scene
// loads may call it from their worker thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/sprite.h"

namespace render {

struct SpriteLoad {
  std::shared_ptr<const ui::Sprite> sprite;
  std::string error;  // one line naming the file, set when sprite is null

  explicit operator bool() const { return sprite != nullptr; }
};

// The largest sprite side: a bigger picture is refused before it is decoded (PNG) or drawn.
inline constexpr uint32_t kMaxSpriteSide = 4096;

SpriteLoad LoadSprite(std::string_view path);

}  // namespace render
