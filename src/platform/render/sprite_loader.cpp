#include "platform/render/sprite_loader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spng.h>

#include <cstdio>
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

// SDL keeps its error text per thread and frees it only for threads it made itself: the scene
// loader's threads give theirs back when they end, or the leak checker fails the run.
struct SdlThreadState {
  ~SdlThreadState() { SDL_TLSCleanup(); }
};
thread_local SdlThreadState sdlThreadState;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string SizeProblem(const std::string& file, uint32_t width, uint32_t height) {
  if (width <= kMaxSpriteSide && height <= kMaxSpriteSide) return {};
  return "sprite " + file + " is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; at most " + std::to_string(kMaxSpriteSide) + " a side";
}

// PNGs are read with libspng, which reports every problem to us instead of printing it, and
// tells the size before anything is decoded.
SpriteLoad LoadPng(const std::string& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return {nullptr, "cannot load sprite " + file + ": " + std::strerror(errno)};
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), &spng_ctx_free);
  if (!ctx) return {nullptr, "cannot load sprite " + file + ": out of memory"};
  // Text and other side chunks are not needed; a huge one must not take the memory.
  constexpr size_t kChunkLimit = 16 << 20;
  spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
  spng_set_png_file(ctx.get(), in.get());
  auto fail = [&file](int code) {
    return SpriteLoad{nullptr, "cannot load sprite " + file + ": " + spng_strerror(code)};
  };
  spng_ihdr header{};
  if (int code = spng_get_ihdr(ctx.get(), &header)) return fail(code);
  if (auto problem = SizeProblem(file, header.width, header.height); !problem.empty())
    return {nullptr, problem};
  size_t size = 0;
  if (int code = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return fail(code);
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->name = std::filesystem::path(file).stem().string();
  sprite->width = static_cast<int>(header.width);
  sprite->height = static_cast<int>(header.height);
  sprite->pixels.resize(size);
  if (int code = spng_decode_image(ctx.get(), sprite->pixels.data(), size, SPNG_FMT_RGBA8,
                                   SPNG_DECODE_TRNS)) {
    return fail(code);
  }
  return {std::move(sprite), {}};
}

}  // namespace

SpriteLoad LoadSprite(std::string_view path) {
  std::string file(path);
  if (std::filesystem::path(file).extension() == ".png") return LoadPng(file);
  InitDecoders();
  (void)&sdlThreadState;  // made on this thread, so it ends with it
  Surface loaded(IMG_Load(file.c_str()));
  if (!loaded) return {nullptr, "cannot load sprite " + file + ": " + SDL_GetError()};
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return {nullptr, "cannot convert sprite " + file + ": " + SDL_GetError()};
  if (auto problem = SizeProblem(file, rgba->w, rgba->h); !problem.empty())
    return {nullptr, problem};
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
