// Shrinking as sprites are decoded: area-weighted means, transparent pixels lending no colour.
#include "platform/render/sprite_shrinker.h"

#include <gtest/gtest.h>

#include <vector>

namespace render {
namespace {

using Pixels = std::vector<uint8_t>;

// Feeds a packed picture, four bytes a pixel with no padding between rows, through the shrinker
// one row at a time from the top, then takes the result.
Pixels Shrunk(int w, int h, const Pixels& in, int outW, int outH) {
  SpriteShrinker shrinker(w, h, outW, outH);
  // The cast comes first so the row offset is multiplied as size_t, not int.
  for (int y = 0; y < h; ++y) shrinker.AddRow(in.data() + static_cast<size_t>(y) * w * 4);
  return shrinker.Take();
}

TEST(SpriteShrinker, AveragesWhatEachOutputPixelCovers) {
  struct Case {
    const char* what;
    int w, h;
    Pixels in;
    int outW, outH;
    Pixels out;
  };
  // Three into two gives each output pixel 1.5 inputs: (0 + 90 * 0.5) / 1.5 = 30. Weighted by
  // alpha, red is 200 * 255 / (255 + 85) = 150, while alpha is the plain mean, 340 / 2 = 170. A
  // mean of 127.5 is expected as 128.
  const Case cases[] = {
      {"four into one",
       2,
       2,
       {200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255, 200, 200, 200, 255},
       1,
       1,
       {100, 100, 100, 255}},
      {"a transparent neighbour halves the alpha, not the colour",
       2,
       1,
       {255, 0, 0, 255, 0, 0, 0, 0},
       1,
       1,
       {255, 0, 0, 128}},
      {"three into two across: the middle pixel shared",
       3,
       1,
       {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255},
       2,
       1,
       {30, 30, 30, 255, 150, 150, 150, 255}},
      {"three into two down",
       1,
       3,
       {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255},
       1,
       2,
       {30, 30, 30, 255, 150, 150, 150, 255}},
      {"colour weighted by alpha", 2, 1, {200, 0, 0, 255, 0, 0, 200, 85}, 1, 1, {150, 0, 50, 170}},
      {"its own size is a copy", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"fully transparent stays transparent black", 2, 2, Pixels(16, 0), 1, 1, {0, 0, 0, 0}},
  };
  // Vector equality compares lengths too, so an output of the wrong size also fails.
  for (const Case& c : cases) EXPECT_EQ(Shrunk(c.w, c.h, c.in, c.outW, c.outH), c.out) << c.what;
}

// Each output pixel spans 7/3 columns and 5/2 rows, so neighbours share the inputs on their
// borders.
TEST(SpriteShrinker, FactorsThatDoNotDivideCoverEveryRowAndColumn) {
  // A 7 x 5 opaque white picture shrunk to 3 x 2: every output pixel fully covered.
  Pixels white(7 * 5 * 4, 255);
  EXPECT_EQ(Shrunk(7, 5, white, 3, 2), Pixels(3 * 2 * 4, 255));
  // Asked bigger than it is: its own size.
  EXPECT_EQ(Shrunk(7, 5, white, 20, 20).size(), white.size());
}

}  // namespace
}  // namespace render
