// A video's picture, changed in place as the video plays: the renderer keeps one texture for
// it and updates it, rather than making and destroying one per picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ui/texture.h"

namespace video {

class VideoPicture final : public ui::Texture {
 public:
  int width() const override { return width_; }
  int height() const override { return height_; }
  const uint8_t* PixelData() const override { return pixels_.empty() ? nullptr : pixels_.data(); }
  uint64_t version() const override { return version_; }
  bool RowsFromTop() const override { return true; }
  bool BlueFirst() const override { return blueFirst_; }
  // Converted from a video's colours, which have no alpha.
  bool Opaque() const override { return true; }
  void ShownAt(int width, int height) override;

  // RGBA (or BGRA), rows from the top. Main thread: the pixels become the picture's and
  // `pixels` gets the buffer it held, for the next picture to be converted into.
  void Show(int width, int height, std::vector<uint8_t>& pixels, bool blueFirst = false);
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // The window pixels it was last drawn over (0 x 0 before it was drawn). Any thread.
  std::pair<int, int> shownSize() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  bool blueFirst_ = false;
  std::atomic<int64_t> shown_{0};  // width in the high half, height in the low
};

}  // namespace video
