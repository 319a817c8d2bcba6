/*
 * Checks that the pixels given really hold the picture, feeds its rows to libspng one at a time,
 * and returns the finished bytes or writes them to a file. Save encodes before it opens the file,
 * so a picture that cannot be encoded leaves an existing file untouched.
 */
#include "platform/png/png_encoder.h"

#include <spng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace png {

namespace {

// Why the picture cannot be read as it says it lies, or empty.
std::string SizeProblem(const Picture& p, size_t stride) {
  std::string size = std::to_string(p.width) + "x" + std::to_string(p.height);
  if (p.width <= 0 || p.height <= 0) return "no picture (" + size + ")";
  size_t row = static_cast<size_t>(p.width) * 4;
  // The last row needs only its own bytes, not a full stride: 2x3 at stride 12 needs 12 * 2 + 8 =
  // 32 bytes, not 36.
  if (stride < row || p.pixels.size() < stride * (static_cast<size_t>(p.height) - 1) + row)
    return "too few pixels for " + size;
  return {};
}

}  // namespace

std::vector<uint8_t> Encode(const Picture& picture, std::string& error, Filtering filtering) {
  std::vector<uint8_t> out;
  const size_t row = static_cast<size_t>(picture.width) * 4;
  const size_t stride = picture.stride ? picture.stride : row;
  // Also clears an old message when the picture is fine.
  if (error = SizeProblem(picture, stride); !error.empty()) return out;
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                     &spng_ctx_free);
  if (!ctx) {
    error = "out of memory";
    return out;
  }
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (filtering == Filtering::None)
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(picture.width);
  ihdr.height = static_cast<uint32_t>(picture.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int rc = spng_set_ihdr(ctx.get(), &ihdr);
  // This call only starts the encoding, hence no image and length 0; the rows follow in the loop,
  // and the finalize flag has the PNG closed after the last one.
  if (rc == 0)
    rc = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                           SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
  for (int i = 0; rc == 0 && i < picture.height; ++i) {
    // Bottom up with height 3, the rows are read in the order 2, 1, 0.
    size_t y = static_cast<size_t>(picture.bottomUp ? picture.height - 1 - i : i);
    // The length is `row`, not the stride, so padding between rows stays out of the file.
    rc = spng_encode_row(ctx.get(), picture.pixels.data() + y * stride, row);
  }
  // The last row answers SPNG_EOI instead of 0, which means the image is complete.
  if (rc != 0 && rc != SPNG_EOI) {
    error = spng_strerror(rc);
    return out;
  }
  size_t size = 0;
  int err = 0;
  // The buffer now belongs to the caller: it is copied into the vector and must be freed here.
  void* buffer = spng_get_png_buffer(ctx.get(), &size, &err);
  if (!buffer) {
    error = spng_strerror(err);
    return out;
  }
  out.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
  std::free(buffer);  // NOLINT(cppcoreguidelines-no-malloc): spng allocates it with malloc
  return out;
}

bool Save(const std::string& path, const Picture& picture, std::string& error,
          Filtering filtering) {
  std::vector<uint8_t> bytes = Encode(picture, error, filtering);
  if (bytes.empty()) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  // Keeps the first failure's errno. EIO stands in where errno is 0, as a `why` of 0 would count
  // as success.
  int why = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    why = errno ? errno : EIO;
  // A full disk may show only when the last buffer is flushed.
  if (std::fclose(file.release()) != 0 && !why) why = errno ? errno : EIO;
  if (why) error = std::strerror(why);
  return why == 0;
}

}  // namespace png
