// The PNG encoder: however the rows lie in memory (top down, bottom up, padded), the file
// shows the picture upright; a picture whose rows do not fit its pixels is refused.
#include "platform/png/png_encoder.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <algorithm>
#include <memory>

namespace png {
namespace {

// Decoded RGBA rows, top first, as any picture viewer shows them.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& bytes, int& w, int& h) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), &spng_ctx_free);
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  // Zeroed so that an unreadable header yields a 0 x 0 size and no pixels.
  spng_ihdr ihdr{};
  size_t size = 0;
  std::vector<uint8_t> out;
  if (spng_get_ihdr(ctx.get(), &ihdr) == 0 &&
      spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) == 0) {
    out.resize(size);
    // A failed decode returns an empty vector rather than partly filled rows, so the comparison in
    // the test cannot match by accident.
    if (spng_decode_image(ctx.get(), out.data(), size, SPNG_FMT_RGBA8, 0) != 0) out.clear();
  }
  w = static_cast<int>(ihdr.width);
  h = static_cast<int>(ihdr.height);
  return out;
}

TEST(PngEncoder, RowsAreReadWhereTheyLieAndWrittenTopFirst) {
  // 3 x 2, every pixel different and half see-through on the right.
  const std::vector<uint8_t> upright = {10, 0,  0, 255, 20, 0,  0, 255, 30, 0,  0, 128,
                                        0,  40, 0, 255, 0,  50, 0, 255, 0,  60, 0, 128};
  struct Case {
    const char* name;
    // Bytes from one row to the next; 0 means tightly packed, here 3 pixels x 4 bytes = 12.
    size_t stride;
    bool bottomUp;
    Filtering filtering;
  };
  for (const Case& c :
       {Case{"top down", 0, false, Filtering::Adaptive}, Case{"padded", 16, false, Filtering::None},
        Case{"bottom up", 12, true, Filtering::Adaptive},
        Case{"bottom up padded", 20, true, Filtering::None}}) {
    size_t stride = c.stride ? c.stride : 12;
    // The filler byte 0xee occurs nowhere in the picture, so padding read as pixels would show up
    // as a mismatch.
    std::vector<uint8_t> memory(stride * 2, 0xee);
    for (int y = 0; y < 2; ++y) {
      // Bottom up, picture row 0 goes to memory row 1: with stride 20 it starts at byte 20 and row
      // 1 at byte 0.
      int at = c.bottomUp ? 1 - y : y;
      std::copy_n(upright.begin() + y * 12, 12, memory.begin() + at * stride);
    }
    std::string error;
    // The span ends with the last row's pixels: for stride 16 that is 28 bytes out of 32. Encode
    // must accept this and not ask for stride x height.
    auto bytes = Encode({.width = 3,
                         .height = 2,
                         .pixels = {memory.data(), stride + 12},  // the last row unpadded
                         .stride = c.stride,
                         .bottomUp = c.bottomUp},
                        error, c.filtering);
    ASSERT_FALSE(bytes.empty()) << c.name << ": " << error;
    int w = 0, h = 0;
    EXPECT_EQ(Decode(bytes, w, h), upright) << c.name;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
  }
}

TEST(PngEncoder, PicturesThatDoNotFitTheirPixelsAndUnwritablePathsAreRefused) {
  std::vector<uint8_t> pixels(3 * 2 * 4);
  struct Case {
    Picture picture;
    std::string error;
  };
  // The buffer holds 24 bytes. A 3 x 3 picture needs 36, and a stride of 8 is shorter than the 12
  // bytes of one row, so that case fails although 24 bytes would be enough for 3 x 2.
  const Case cases[] = {
      {{.width = 0, .height = 2, .pixels = pixels}, "no picture (0x2)"},
      {{.width = 3, .height = 3, .pixels = pixels}, "too few pixels for 3x3"},
      {{.width = 3, .height = 2, .pixels = pixels, .stride = 8}, "too few pixels for 3x2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_TRUE(Encode(c.picture, error).empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // Both the picture and the path are bad here, and the picture's error wins. With a valid picture
  // the next call gets as far as the path and reports the system's message.
  EXPECT_FALSE(Save("/nonexistent/dir/shot.png", cases[0].picture, error));
  EXPECT_EQ(error, "no picture (0x2)");
  EXPECT_FALSE(
      Save("/nonexistent/dir/shot.png", {.width = 3, .height = 2, .pixels = pixels}, error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace png
