// SDL_image, loaded the first time a sprite that is not a PNG is decoded (PNGs go to libspng).
// Linked, it and its TIFF, WebP and JPEG libraries would be bound before the first frame, for
// pictures that the app's own assets (all PNGs) never use.
#pragma once

#include <string>

struct SDL_Surface;

namespace codecs {

class SdlImage {
 public:
  // Loaded and initialised once for the whole process (any thread, workers at once); null when
  // the library cannot be loaded, with the reason in `error`.
  static const SdlImage* Load(std::string* error = nullptr);

  SDL_Surface* (*load)(const char* file) = nullptr;
};

}  // namespace codecs
