#include "platform/capture/test_picture.h"

#include <algorithm>
#include <cstddef>

namespace capture {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kBars[] = {{255, 214, 10}, {255, 112, 67}, {236, 64, 122}, {126, 87, 194},
                         {66, 165, 245}, {38, 198, 218}, {102, 187, 106}};
constexpr Rgb kSky{187, 222, 251};
constexpr Rgb kBall{255, 255, 255};
constexpr Rgb kTopMark{229, 57, 53};
constexpr Rgb kBottomMark{30, 136, 229};

}  // namespace

void DrawTestPicture(std::span<uint8_t> out, int width, int height, uint64_t frame) {
  if (width <= 0 || height <= 0 || out.size() < static_cast<size_t>(width) * height * 4) return;
  int barTop = height * 2 / 5;  // bars fill the lower part; sky above (rows count from below)
  int mark = std::max(2, std::min(width, height) / 10);
  int radius = std::max(2, height / 8);
  // The ball goes to and fro across the sky, one way in four seconds at 60 frames a second.
  int period = 240;
  int phase = static_cast<int>(frame % (2 * period));
  int travel = phase < period ? phase : 2 * period - phase;
  int cx = radius + (width - 2 * radius) * travel / period;
  int cy = barTop + (height - barTop) / 2;
  constexpr int kBarCount = sizeof(kBars) / sizeof(kBars[0]);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = out.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, p += 4) {
      Rgb c = y < barTop ? kBars[std::min(kBarCount - 1, x * kBarCount / width)] : kSky;
      int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= radius * radius) c = kBall;
      if (x < mark && y >= height - mark) c = kTopMark;
      if (x < mark && y < mark) c = kBottomMark;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
}

}  // namespace capture
