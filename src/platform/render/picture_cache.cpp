#include "platform/render/picture_cache.h"

namespace render {

uint32_t PictureCache::FormatFor(const ui::Texture& picture) const {
  if (!picture.BlueFirst()) return SDL_PIXELFORMAT_RGBA32;
  // A window of 24-bit depth draws into XRGB8888, whose bytes (on a little-endian machine) are
  // an opaque BGRA picture's with the alpha left unread: a texture in that format is copied
  // row by row where one in BGRA would be converted pixel by pixel.
  if (picture.Opaque() && outputFormat_ == SDL_PIXELFORMAT_RGB888 &&
      SDL_PIXELFORMAT_BGRA32 == SDL_PIXELFORMAT_ARGB8888)
    return SDL_PIXELFORMAT_RGB888;
  return SDL_PIXELFORMAT_BGRA32;
}

SDL_Texture* PictureCache::Get(const ui::Texture& source) {
  const uint8_t* pixels = source.PixelData();
  int w = source.width(), h = source.height();
  if (!pixels || w <= 0 || h <= 0) return nullptr;
  auto it = pictures_.find(&source);
  if (it != pictures_.end() && it->second.life.lock() != source.Life()) {
    pictures_.erase(it);
    it = pictures_.end();
  }
  const bool blueFirst = source.BlueFirst();
  if (it != pictures_.end() &&
      (it->second.width != w || it->second.height != h || it->second.blueFirst != blueFirst)) {
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    Entry entry;
    entry.life = source.Life();
    entry.width = w;
    entry.height = h;
    entry.blueFirst = blueFirst;
    entry.version = source.version() - 1;  // uploaded below
    entry.texture.reset(
        SDL_CreateTexture(renderer_, FormatFor(source), SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    it = pictures_.emplace(&source, std::move(entry)).first;
  }
  Entry& entry = it->second;
  SDL_SetTextureScaleMode(entry.texture.get(), source.filterMode == ui::FilterMode::Point
                                                   ? SDL_ScaleModeNearest
                                                   : SDL_ScaleModeLinear);
  if (entry.version != source.version()) {
    SDL_UpdateTexture(entry.texture.get(), nullptr, pixels, w * 4);
    entry.version = source.version();
  }
  return entry.texture.get();
}

void PictureCache::DropExpired() {
  std::erase_if(pictures_, [](auto& e) { return e.second.life.expired(); });
}

}  // namespace render
