// The see-through rect found in a picture: exactly the hole of a frame, the largest of its
// parts round an opaque notch, and nothing for a picture that shows at its centre or is small.
#include "platform/render/transparent_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace render {
namespace {

struct Case {
  const char* name;
  int width, height;
  SDL_Rect hole;                   // alpha 0 there, opaque elsewhere
  std::vector<SDL_Point> notches;  // opaque pixels in the hole
  SDL_Rect expected;
};

TEST(TransparentArea, TheLargestSeeThroughRect) {
  const Case cases[] = {
      {"a frame's hole", 300, 400, {20, 30, 260, 340}, {}, {20, 30, 260, 340}},
      {"a notch in the hole's top row",
       300,
       400,
       {20, 30, 260, 340},
       {{21, 30}},
       {20, 31, 260, 339}},
      {"a notch near the left", 300, 400, {20, 30, 260, 340}, {{25, 200}}, {26, 30, 254, 340}},
      {"see-through all over", 256, 256, {0, 0, 256, 256}, {}, {0, 0, 256, 256}},
      {"the centre shows", 300, 400, {0, 0, 100, 400}, {}, {}},
      {"too small to search", 200, 200, {0, 0, 200, 200}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba(static_cast<size_t>(c.width) * c.height * 4, 200);
    for (int y = c.hole.y; y < c.hole.y + c.hole.h; ++y) {
      for (int x = c.hole.x; x < c.hole.x + c.hole.w; ++x)
        rgba[(static_cast<size_t>(y) * c.width + x) * 4 + 3] = 0;
    }
    for (SDL_Point p : c.notches) rgba[(static_cast<size_t>(p.y) * c.width + p.x) * 4 + 3] = 1;
    SDL_Rect r = LargestTransparentRect(rgba.data(), c.width, c.height);
    EXPECT_TRUE(SDL_RectEquals(&r, &c.expected))
        << c.name << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
}

}  // namespace
}  // namespace render
