#include "platform/render/sprite_loader.h"

#include <SDL.h>
#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/codecs/sdl_image.h"
#include "platform/render/picture_size.h"
#include "platform/render/sprite_shrinker.h"

namespace render {

namespace {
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

bool IsPng(const std::string& file) {
  return std::filesystem::path(file).extension() == ".png";
}

// A picture's pixels at its own size or shrunk: rows pass through the shrinker as they come,
// so a shrunk picture is never held whole.
struct Decoded {
  int width = 0;  // the file's own size
  int height = 0;
  std::vector<uint8_t> pixels;  // at the size asked for
  std::string error;
};

struct WantedSize {
  int width = 0;  // 0: the file's own
  int height = 0;
};

void Clamp(WantedSize& want, int width, int height) {
  want.width = want.width <= 0 ? width : std::clamp(want.width, 1, width);
  want.height = want.height <= 0 ? height : std::clamp(want.height, 1, height);
}

// Rows of a whole picture at its own size, shrunk to the wanted size when smaller.
std::vector<uint8_t> Shrink(std::vector<uint8_t> whole, int width, int height, WantedSize want) {
  if (want.width == width && want.height == height) return whole;
  SpriteShrinker shrinker(width, height, want.width, want.height);
  for (int y = 0; y < height; ++y)
    shrinker.AddRow(whole.data() + static_cast<size_t>(y) * width * 4);
  return shrinker.Take();
}

using SpngContext = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// PNGs are read with libspng, which reports every problem to us instead of printing it, and
// tells the size before anything is decoded. `want` null: the header only.
Decoded DecodePng(const std::string& file, const WantedSize* want) {
  Decoded out;
  File in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) {
    out.error = "cannot load sprite " + file + ": " + std::strerror(errno);
    return out;
  }
  SpngContext ctx(spng_ctx_new(0), &spng_ctx_free);
  if (!ctx) {
    out.error = "cannot load sprite " + file + ": out of memory";
    return out;
  }
  // Text and other side chunks are not needed; a huge one must not take the memory.
  constexpr size_t kChunkLimit = 16 << 20;
  spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
  spng_set_png_file(ctx.get(), in.get());
  auto fail = [&](int code) {
    out.pixels.clear();
    out.error = "cannot load sprite " + file + ": " + spng_strerror(code);
    return std::move(out);
  };
  spng_ihdr header{};
  if (int code = spng_get_ihdr(ctx.get(), &header)) return fail(code);
  if (auto problem = SizeProblem(file, header.width, header.height); !problem.empty()) {
    out.error = problem;
    return out;
  }
  out.width = static_cast<int>(header.width);
  out.height = static_cast<int>(header.height);
  if (!want) return out;
  WantedSize size = *want;
  Clamp(size, out.width, out.height);
  size_t whole = 0;
  if (int code = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &whole)) return fail(code);
  // Interlaced rows come in passes, not top first: those are decoded whole, then shrunk.
  bool rowByRow = header.interlace_method == SPNG_INTERLACE_NONE &&
                  (size.width != out.width || size.height != out.height);
  if (!rowByRow) {
    out.pixels.resize(whole);
    if (int code = spng_decode_image(ctx.get(), out.pixels.data(), whole, SPNG_FMT_RGBA8,
                                     SPNG_DECODE_TRNS)) {
      return fail(code);
    }
    out.pixels = Shrink(std::move(out.pixels), out.width, out.height, size);
    return out;
  }
  if (int code = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                                   SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE)) {
    return fail(code);
  }
  SpriteShrinker shrinker(out.width, out.height, size.width, size.height);
  std::vector<uint8_t> row(whole / static_cast<size_t>(out.height));
  int code = 0;
  do {
    code = spng_decode_row(ctx.get(), row.data(), row.size());
    if (code == 0 || code == SPNG_EOI) shrinker.AddRow(row.data());
  } while (code == 0);
  if (code != SPNG_EOI) return fail(code);
  out.pixels = shrinker.Take();
  return out;
}

// Other formats through SDL_image, which has no header-only read: their size is read from
// their header here and checked before SDL_image allocates it; opening then decodes once.
Decoded DecodeOther(const std::string& file, const WantedSize* want) {
  Decoded out;
  const PictureSize header = ReadPictureSize(file);
  if (header.format == PictureFormat::Png && header.error.empty()) return DecodePng(file, want);
  if (!header.error.empty()) {
    out.error = "cannot load sprite " + file + ": " + header.error;
    return out;
  }
  if (auto problem = SizeProblem(file, header.width, header.height); !problem.empty()) {
    out.error = problem;
    return out;
  }
  std::string why;
  const codecs::SdlImage* image = codecs::SdlImage::Load(&why);
  if (!image) {
    out.error = "cannot load sprite " + file + ": " + why;
    return out;
  }
  (void)&sdlThreadState;  // made on this thread, so it ends with it
  // Surfaces share SDL's cache of pixel formats, which SDL guards with a spinlock of its own
  // that the thread sanitizer cannot see: workers take turns here, so its checks stay clean.
  // The app's own sprites are PNGs and never wait for it.
  static std::mutex sdlSurfaces;
  std::unique_lock lock(sdlSurfaces);
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (!in) {
    out.error = "cannot load sprite " + file + ": " + SDL_GetError();
    return out;
  }
  Surface loaded(header.format == PictureFormat::Jpeg ? image->loadJpg(in)
                 : header.format == PictureFormat::Tga
                     ? image->loadTga(in)
                     : image->loadSizedSvg(in, header.width, header.height));
  SDL_RWclose(in);
  if (!loaded) {
    out.error = "cannot load sprite " + file + ": " + SDL_GetError();
    return out;
  }
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    out.error = "cannot convert sprite " + file + ": " + SDL_GetError();
    return out;
  }
  if (auto problem = SizeProblem(file, rgba->w, rgba->h); !problem.empty()) {
    out.error = problem;
    return out;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  if (!want) return out;
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(pixels.data() + y * row,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                row);
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  loaded.reset();
  rgba.reset();
  lock.unlock();
  WantedSize size = *want;
  Clamp(size, out.width, out.height);
  out.pixels = Shrink(std::move(pixels), out.width, out.height, size);
  return out;
}

Decoded Decode(const std::string& file, const WantedSize* want) {
  return IsPng(file) ? DecodePng(file, want) : DecodeOther(file, want);
}

class FileDecoder : public ui::SpriteDecoder {
 public:
  explicit FileDecoder(std::string file) : file_(std::move(file)) {}
  std::vector<uint8_t> Decode(int width, int height, std::string& error) const override {
    return DecodeSprite(file_, width, height, error);
  }

 private:
  std::string file_;
};

std::shared_ptr<ui::Sprite> Named(const std::string& file, const Decoded& d) {
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->name = std::filesystem::path(file).stem().string();
  sprite->width = d.width;
  sprite->height = d.height;
  return sprite;
}

}  // namespace

SpriteLoad LoadSprite(std::string_view path) {
  std::string file(path);
  WantedSize own;
  Decoded d = Decode(file, &own);
  if (!d.error.empty()) return {nullptr, std::move(d.error)};
  auto sprite = Named(file, d);
  sprite->pixels = std::move(d.pixels);
  return {std::move(sprite), {}};
}

SpriteLoad OpenSprite(std::string_view path) {
  std::string file(path);
  Decoded d = Decode(file, nullptr);
  if (!d.error.empty()) return {nullptr, std::move(d.error)};
  auto sprite = Named(file, d);
  sprite->decoder = std::make_shared<FileDecoder>(file);
  return {std::move(sprite), {}};
}

std::vector<uint8_t> DecodeSprite(std::string_view path, int width, int height,
                                  std::string& error) {
  WantedSize want{std::max(1, width), std::max(1, height)};
  Decoded d = Decode(std::string(path), &want);
  error = std::move(d.error);
  return std::move(d.pixels);
}

}  // namespace render
