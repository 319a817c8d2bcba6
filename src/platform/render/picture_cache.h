// The textures of raw images' pictures (camera frames, video frames), uploaded again only
// when a picture's version moves on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/engine/handle.h"
#include "platform/render/sdl_objects.h"
#include "platform/ui/texture.h"

namespace render {

class PictureCache {
 public:
  // `outputFormat`: the pixel format the textures are drawn into.
  PictureCache(SDL_Renderer* renderer, uint32_t outputFormat)
      : renderer_(renderer), outputFormat_(outputFormat) {}

  // The picture's texture with its current pixels, or nullptr when it has none.
  SDL_Texture* Get(const ui::Texture& picture);
  void DropExpired();

 private:
  struct Entry {
    std::weak_ptr<engine::LifeToken> life;  // an expired entry is a reused address
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    bool blueFirst = false;
    Texture texture;
  };

  // The texture format for a picture: its own, or the output's where that holds the same bytes.
  uint32_t FormatFor(const ui::Texture& picture) const;

  SDL_Renderer* renderer_;
  uint32_t outputFormat_;
  std::map<const ui::Texture*, Entry> pictures_;
};

}  // namespace render
