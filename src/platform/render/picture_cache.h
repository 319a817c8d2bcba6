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
  explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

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

  SDL_Renderer* renderer_;
  std::map<const ui::Texture*, Entry> pictures_;
};

}  // namespace render
