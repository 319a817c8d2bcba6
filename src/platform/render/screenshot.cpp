/*
 * Copies what the renderer holds at its full output size into an RGBA surface and encodes that as
 * a PNG, where a failure at any step ends the save and is told through error when the caller gave
 * one.
 */
#include "platform/render/screenshot.h"

#include "platform/png/png_encoder.h"
#include "platform/render/sdl_objects.h"

namespace render {

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
    if (error) *error = std::string("cannot save ") + path + ": " + SDL_GetError();
    return false;
  }
  Surface shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  // The null test comes first because the call's own arguments read the surface's pixels and
  // pitch.
  if (!shot || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                    shot->pitch) != 0) {
    if (error) *error = std::string("cannot read pixels for ") + path + ": " + SDL_GetError();
    return false;
  }
  std::string why;
  // SDL may pad rows, so stride and byte count come from pitch rather than w * 4.
  png::Picture picture{
      .width = w,
      .height = h,
      .pixels = {static_cast<const uint8_t*>(shot->pixels), static_cast<size_t>(shot->pitch) * h},
      .stride = static_cast<size_t>(shot->pitch)};
  // Drawn pictures: flat colours compress best unfiltered.
  if (!png::Save(path, picture, why, png::Filtering::None)) {
    if (error) *error = "cannot save " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace render
