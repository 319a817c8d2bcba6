#include "platform/render/sprite_loader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <mutex>

namespace render {

namespace {
// IMG_Init's lazy set-up is not guarded; two workers decoding at once must not race it.
void InitDecoders() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
}  // namespace

SpriteLoad LoadSprite(std::string_view path) {
  std::string file(path);
  InitDecoders();
  Surface loaded(IMG_Load(file.c_str()));
  if (!loaded) return {nullptr, "cannot load sprite " + file + ": " + SDL_GetError()};
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return {nullptr, "cannot convert sprite " + file + ": " + SDL_GetError()};
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->name = std::filesystem::path(file).stem().string();
  sprite->width = rgba->w;
  sprite->height = rgba->h;
  sprite->pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(sprite->pixels.data() + y * row,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                row);
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return {std::move(sprite), {}};
}

}  // namespace render
