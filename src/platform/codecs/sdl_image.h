// SDL_image, loaded the first time a sprite that is not a PNG is decoded (PNGs go to libspng).
// Linked, it and its TIFF, WebP and JPEG libraries would be bound before the first frame, for
// pictures that the app's own assets (all PNGs) never use.
#pragma once

#include <string>

struct SDL_Surface;
struct SDL_RWops;

namespace codecs {

class SdlImage {
 public:
  // Loaded and initialised once for the whole process (any thread, workers at once); null when
  // the library cannot be loaded, with the reason in `error`.
  static const SdlImage* Load(std::string* error = nullptr);

  // Each decodes one format only, from the stream's current place, so the format whose header
  // was checked is the one decoded. The SVG one draws at most width x height, keeping its shape.
  SDL_Surface* (*loadJpg)(SDL_RWops* src) = nullptr;
  SDL_Surface* (*loadTga)(SDL_RWops* src) = nullptr;
  SDL_Surface* (*loadSizedSvg)(SDL_RWops* src, int width, int height) = nullptr;
};

}  // namespace codecs
