// SDL values the renderer's units share: widget colours and rects in SDL's terms, and textures
// and surfaces that free themselves (a texture noting it for the draw lists that name it).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/geometry.h"

namespace render {

inline Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

inline SDL_Color ToSdl(const ui::Color& c, float alpha) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

inline SDL_FRect ToSdl(const ui::Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

struct TextureDeleter {
  void operator()(SDL_Texture* t) const;
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace render
