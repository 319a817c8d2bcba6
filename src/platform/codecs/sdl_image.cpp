#include "platform/codecs/sdl_image.h"

#include <SDL_image.h>

#include <type_traits>

#include "platform/codecs/shared_library.h"

namespace codecs {

namespace {

static_assert(std::is_same_v<decltype(SdlImage::loadJpg), decltype(&IMG_LoadJPG_RW)>);
static_assert(std::is_same_v<decltype(SdlImage::loadTga), decltype(&IMG_LoadTGA_RW)>);
static_assert(std::is_same_v<decltype(SdlImage::loadSizedSvg), decltype(&IMG_LoadSizedSVG_RW)>);

// The major version the header was built against; SDL 2's libraries keep "-MAJOR.0" in their
// names for every release of it.
constexpr const char* kSoname = "libSDL2_image-" TP_STRINGIFY(SDL_IMAGE_MAJOR_VERSION) ".0.so.0";

LibraryLoad<SdlImage> LoadLibrary() {
  LibraryLoad<SdlImage> loaded;
  decltype(&IMG_Init) init = nullptr;
  SharedLibrary(kSoname, loaded.error)
      .Find("IMG_Init", init)
      .Find("IMG_LoadJPG_RW", loaded.functions.loadJpg)
      .Find("IMG_LoadTGA_RW", loaded.functions.loadTga)
      .Find("IMG_LoadSizedSVG_RW", loaded.functions.loadSizedSvg);
  // IMG_Init's lazy set-up is not guarded: it runs here, inside the once, before any decode.
  if (loaded.error.empty() && init) init(IMG_INIT_PNG | IMG_INIT_JPG);
  return loaded;
}

}  // namespace

const SdlImage* SdlImage::Load(std::string* error) {
  return LoadOnce<LoadLibrary>(error);
}

}  // namespace codecs
