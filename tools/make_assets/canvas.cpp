// Pixel work for the artwork: coverage from distance fields, source-over blending in
// premultiplied space (so soft edges never darken), and scaled drawing of one canvas on another.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "png_file.h"

namespace tinyphone::assets {
namespace {

// An S-shaped ramp from 0 at edge0 to 1 at edge1, flat at both ends; halfway, t = 0.5 gives 0.25 *
// 2 = 0.5. The edges must differ or the division has no meaning, which Coverage ensures by calling
// it only for softness above zero.
float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

// Widening before the multiplication keeps a large pixel count from overflowing int. Every pixel
// starts at zero, which is fully transparent.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

// Distances are negative inside the shape. A crisp edge gives 1 at d = -0.5, 0.5 on the outline
// and 0 at d = 0.5; a soft one spreads the same fall over -softness to softness.
float Canvas::Coverage(const Shape& shape, float x, float y, float softness) const {
  float d = shape.Distance(x, y);
  if (softness <= 0) return std::clamp(0.5f - d, 0.0f, 1.0f);
  return 1.0f - Smooth(-softness, softness, d);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity, float softness) {
  Box b = shape.Bounds();
  // The edge reaches past the shape's bounds by softness, or by half a pixel when crisp, so the
  // scanned box must grow with it or the edge is cut off.
  float pad = softness + 1.5f;
  int x0 = std::max(0, static_cast<int>(std::floor(b.left - pad)));
  int y0 = std::max(0, static_cast<int>(std::floor(b.top - pad)));
  int x1 = std::min(width_, static_cast<int>(std::ceil(b.right + pad)));
  int y1 = std::min(height_, static_cast<int>(std::ceil(b.bottom + pad)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float cover = Coverage(shape, px, py, softness);
      if (cover <= 0) continue;
      Color c = paint.At(px, py);
      // Paint colours are straight, so multiplying by a below premultiplies them. White at half
      // cover on an empty pixel stores 0.5 in all four channels.
      float a = std::clamp(c.a * cover * opacity, 0.0f, 1.0f);
      Pixel& p = pixels_[static_cast<size_t>(y) * width_ + x];
      p.r = c.r * a + p.r * (1 - a);
      p.g = c.g * a + p.g * (1 - a);
      p.b = c.b * a + p.b * (1 - a);
      p.a = a + p.a * (1 - a);
    }
  }
}

// Painted at once with blur as the softness, so call it before filling the shape that casts it.
void Canvas::Shadow(const Shape& shape, float dx, float dy, float blur, Color color) {
  Fill(shape.Translate(dx, dy), color, 1.0f, blur);
}

void Canvas::Erase(const Shape& shape, float softness) {
  Box b = shape.Bounds();
  float pad = softness + 1.5f;
  int x0 = std::max(0, static_cast<int>(std::floor(b.left - pad)));
  int y0 = std::max(0, static_cast<int>(std::floor(b.top - pad)));
  int x1 = std::min(width_, static_cast<int>(std::ceil(b.right + pad)));
  int y1 = std::min(height_, static_cast<int>(std::ceil(b.bottom + pad)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float keep = 1.0f - Coverage(shape, static_cast<float>(x) + 0.5f,
                                   static_cast<float>(y) + 0.5f, softness);
      Pixel& p = pixels_[static_cast<size_t>(y) * width_ + x];
      // Scaling all four channels alike keeps the pixel premultiplied, so a half-erased edge keeps
      // its hue.
      p.r *= keep;
      p.g *= keep;
      p.b *= keep;
      p.a *= keep;
    }
  }
}

Canvas::Pixel Canvas::Sample(float x, float y) const {
  // Bilinear on pixel centres, clamped to the edge.
  float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(width_ - 1));
  float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(height_ - 1));
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  int jx = std::min(ix + 1, width_ - 1), jy = std::min(iy + 1, height_ - 1);
  float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
  auto at = [this](int px, int py) { return pixels_[static_cast<size_t>(py) * width_ + px]; };
  auto lerp = [](Pixel a, Pixel b, float t) {
    return Pixel{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
  };
  return lerp(lerp(at(ix, iy), at(jx, iy), tx), lerp(at(ix, jy), at(jx, jy), tx), ty);
}

// Width and height must be above zero, as both are divisors, and other must be a different canvas,
// since pixels are overwritten while it is still being sampled.
void Canvas::Draw(const Canvas& other, float left, float top, float width, float height,
                  float opacity) {
  float sx = static_cast<float>(other.width_) / width;
  float sy = static_cast<float>(other.height_) / height;
  // Enough taps per destination pixel that shrinking a big picture stays smooth.
  int taps = std::clamp(static_cast<int>(std::ceil(std::max(sx, sy))), 1, 8);
  int x0 = std::max(0, static_cast<int>(std::floor(left)));
  int y0 = std::max(0, static_cast<int>(std::floor(top)));
  int x1 = std::min(width_, static_cast<int>(std::ceil(left + width)));
  int y1 = std::min(height_, static_cast<int>(std::ceil(top + height)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Pixel sum;
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          float dx = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / taps - left;
          float dy = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / taps - top;
          // Skipped taps still count in n, so a box edge crossing a pixel fades: with 4 taps
          // across and left at 12.5, pixel 12 gets half its strength.
          if (dx < 0 || dy < 0 || dx >= width || dy >= height) continue;
          Pixel s = other.Sample(dx * sx, dy * sy);
          sum.r += s.r;
          sum.g += s.g;
          sum.b += s.b;
          sum.a += s.a;
        }
      }
      float n = static_cast<float>(taps * taps);
      float k = opacity / n;
      Pixel& p = pixels_[static_cast<size_t>(y) * width_ + x];
      float a = sum.a * k;
      // The samples are already premultiplied, so they are scaled by opacity alone, not by alpha
      // again.
      p.r = sum.r * k + p.r * (1 - a);
      p.g = sum.g * k + p.g * (1 - a);
      p.b = sum.b * k + p.b * (1 - a);
      p.a = a + p.a * (1 - a);
    }
  }
}

std::string Canvas::SavePng(const std::filesystem::path& path) const {
  std::vector<uint8_t> rgba(pixels_.size() * 4);
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Pixel& p = pixels_[i];
    float a = std::clamp(p.a, 0.0f, 1.0f);
    // PNG stores straight colour, so alpha is divided back out: red 0.25 at alpha 0.5 is written
    // as 128. Empty pixels use 0 to avoid dividing by zero.
    float inv = a > 0 ? 1.0f / a : 0.0f;
    rgba[i * 4 + 0] = byte(p.r * inv);
    rgba[i * 4 + 1] = byte(p.g * inv);
    rgba[i * 4 + 2] = byte(p.b * inv);
    rgba[i * 4 + 3] = byte(a);
  }
  return WritePng(path, width_, height_, rgba);
}

}  // namespace tinyphone::assets
