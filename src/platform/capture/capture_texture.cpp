#include "platform/capture/capture_texture.h"

#include <cstring>

namespace capture {

std::vector<ui::Color32> CaptureTexture::GetPixels32() const {
  size_t count = static_cast<size_t>(width()) * static_cast<size_t>(height());
  std::vector<ui::Color32> out(count);
  if (const uint8_t* data = PixelData()) std::memcpy(out.data(), data, count * 4);
  return out;
}

}  // namespace capture
