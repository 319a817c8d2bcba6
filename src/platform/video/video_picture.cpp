/*
 * Swaps each new frame into one lasting picture and raises its version, while the size last drawn
 * is kept apart in one atomic.
 */
#include "platform/video/video_picture.h"

namespace video {

void VideoPicture::ShownAt(int width, int height) {
  // One 64-bit store keeps width and height a matching pair for readers on other threads; the
  // unsigned cast keeps a negative height's sign bits out of the width.
  shown_.store((static_cast<int64_t>(width) << 32) | static_cast<uint32_t>(height),
               std::memory_order_relaxed);
}

std::pair<int, int> VideoPicture::shownSize() const {
  int64_t shown = shown_.load(std::memory_order_relaxed);
  return {static_cast<int>(shown >> 32), static_cast<int>(shown & 0xffffffff)};
}

void VideoPicture::Show(int width, int height, std::vector<uint8_t>& pixels, bool blueFirst) {
  blueFirst_ = blueFirst;
  width_ = width;
  height_ = height;
  pixels_.swap(pixels);
  ++version_;
}

}  // namespace video
