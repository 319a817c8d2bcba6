#include "platform/render/transparent_area.h"

#include <vector>

namespace render {

SDL_Rect LargestTransparentRect(const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0 ||
      static_cast<int64_t>(width) * height < kSmallestSearchedArea) {
    return {};
  }
  auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; };
  if (alpha(width / 2, height / 2) != 0) return {};
  // Row by row, each column's run of see-through pixels ending at the row; the largest rect
  // under that skyline, found with a stack of rising runs.
  std::vector<int> run(static_cast<size_t>(width) + 1, 0);  // a last column of 0 ends the row
  std::vector<int> stack;
  stack.reserve(static_cast<size_t>(width) + 1);
  SDL_Rect best{};
  int64_t bestArea = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) run[x] = alpha(x, y) == 0 ? run[x] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= width; ++x) {
      while (!stack.empty() && run[stack.back()] >= run[x]) {
        int h = run[stack.back()];
        stack.pop_back();
        int left = stack.empty() ? 0 : stack.back() + 1;
        int64_t area = static_cast<int64_t>(h) * (x - left);
        if (area > bestArea) {
          bestArea = area;
          best = {left, y - h + 1, x - left, h};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

}  // namespace render
