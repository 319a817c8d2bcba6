#include "camera/watermark.h"

#include <algorithm>
#include <vector>

namespace camera {

StampPosition WatermarkPosition(int photoWidth, int photoHeight, int markWidth, int markHeight) {
  if (markWidth <= 0 || markHeight <= 0) return {};
  return {photoWidth / markWidth + 25, photoHeight / markHeight};
}

void StampWatermark(capture::Rgba32Texture& photo, const capture::Rgba32Texture& watermark) {
  int ww = watermark.width(), wh = watermark.height();
  StampPosition at = WatermarkPosition(photo.width(), photo.height(), ww, wh);
  // A watermark larger than what is left of the photo at that corner is cut to fit: the stamp
  // never reads or writes outside the photo.
  int w = std::min(ww, photo.width() - at.x);
  int h = std::min(wh, photo.height() - at.y);
  if (w <= 0 || h <= 0) return;
  std::vector<ui::Color> mark = watermark.GetPixels();
  std::vector<ui::Color> block;
  if (!photo.GetPixels(at.x, at.y, w, h, block)) return;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      ui::Color& p = block[static_cast<size_t>(row) * w + col];
      const ui::Color& m = mark[static_cast<size_t>(row) * ww + col];
      p = {p.r + m.r, p.g + m.g, p.b + m.b, p.a};
    }
  }
  photo.SetPixels(at.x, at.y, w, h, block);
  photo.Apply();
}

}  // namespace camera
