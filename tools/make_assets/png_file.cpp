// PNG encoding through libspng into memory, then one replacing write, so a failed encode never
// leaves a truncated file in place of a good one.
#include "png_file.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

#include "file_output.h"

namespace tinyphone::assets {
namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct BufferFree {
  // spng hands out buffers from malloc.
  void operator()(void* buffer) const { std::free(buffer); }  // NOLINT(cppcoreguidelines-no-malloc)
};

}  // namespace

std::string WritePng(const std::filesystem::path& path, int width, int height,
                     const std::vector<uint8_t>& rgba) {
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return path.string() + ": cannot create PNG encoder";
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(width);
  ihdr.height = static_cast<uint32_t>(height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (int err = spng_set_ihdr(ctx.get(), &ihdr)) {
    return path.string() + ": PNG header rejected: " + spng_strerror(err);
  }
  if (int err = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE)) {
    return path.string() + ": PNG encoding failed: " + spng_strerror(err);
  }
  size_t size = 0;
  int err = 0;
  std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(ctx.get(), &size, &err));
  if (!buffer) return path.string() + ": PNG encoding failed: " + spng_strerror(err);
  return ReplaceFile(path, std::string_view(static_cast<const char*>(buffer.get()), size));
}

}  // namespace tinyphone::assets
