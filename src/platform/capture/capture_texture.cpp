/*
 * Copies the newest frame out bottom row first, flipping sources that store the top row first;
 * without frame data the pixels stay value-initialised.
 */
#include "platform/capture/capture_texture.h"

#include <cstring>

namespace capture {

std::vector<ui::Color32> CaptureTexture::GetPixels32() const {
  size_t count = static_cast<size_t>(width()) * static_cast<size_t>(height());
  std::vector<ui::Color32> out(count);
  const uint8_t* data = PixelData();
  if (!data) return out;
  if (!RowsFromTop()) {
    std::memcpy(out.data(), data, count * 4);
    return out;
  }
  size_t row = static_cast<size_t>(width()), rows = static_cast<size_t>(height());
  // With 3 rows, source row 0 lands in row 2.
  for (size_t y = 0; y < rows; ++y)
    std::memcpy(out.data() + (rows - 1 - y) * row, data + y * row * 4, row * 4);
  return out;
}

}  // namespace capture
