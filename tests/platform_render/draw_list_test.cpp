// A draw list played back gives SDL's own pixels: a fill of full alpha recorded as blended but
// played as a plain fill (the fast path) leaves each output format as blending would have.
#include "platform/render/draw_list.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace render {
namespace {

constexpr int kW = 16, kH = 12;

// A software renderer on a surface of `format` holding a see-through gradient, so any blending
// left in a fill would show.
struct Target {
  explicit Target(Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {
    for (int y = 0; y < kH; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface->pixels) +
                                            static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < kW; ++x) {
        row[x] = SDL_MapRGBA(surface->format, static_cast<Uint8>(x * 16),
                             static_cast<Uint8>(y * 20), 90, static_cast<Uint8>(30 + x * y));
      }
    }
  }
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  std::vector<uint8_t> Pixels() const {
    const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
    return {bytes, bytes + static_cast<ptrdiff_t>(surface->pitch) * kH};
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

TEST(DrawList, AnOpaqueBlendedFillLeavesTheBlendedPixels) {
  const SDL_Rect rect{2, 3, 9, 7};
  const SDL_Color colors[] = {
      {255, 255, 255, 255}, {0, 0, 0, 255}, {13, 140, 251, 255}, {200, 10, 90, 128}};
  for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                        SDL_PIXELFORMAT_BGRA32}) {
    for (const SDL_Color& c : colors) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " alpha " + std::to_string(c.a));
      Target sdl(format), played(format);
      SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(sdl.renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(sdl.renderer, &rect);
      SDL_RenderFlush(sdl.renderer);

      DrawList list;
      list.SetDrawBlendMode(SDL_BLENDMODE_BLEND);
      list.SetDrawColor(c.r, c.g, c.b, c.a);
      list.FillRect(rect);
      list.Play(played.renderer, 0, list.size());
      SDL_RenderFlush(played.renderer);
      EXPECT_EQ(sdl.Pixels(), played.Pixels());
    }
  }
}

}  // namespace
}  // namespace render
