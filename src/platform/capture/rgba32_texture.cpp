/*
 * Keeps one byte buffer, four bytes a pixel and bottom row first, which the setters change in
 * place. Edits leave the version alone until Apply raises it, so several edits can reach the
 * screen as one change. TakeData moves the buffer out while the sizes stay; the whole-image
 * methods therefore bound their work by the buffer's length, and the block methods ask Inside,
 * which refuses an empty buffer.
 */
#include "platform/capture/rgba32_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace capture {

namespace {

// Rounds rather than truncates: 0.5 becomes 127.5 and then 128.
uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // NaN as well
  return static_cast<uint8_t>(std::lround(std::min(v, 1.0f) * 255));
}

ui::Color ToColor(const uint8_t* p) {
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace

Rgba32Texture::Rgba32Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Rgba32Texture::Rgba32Texture(int width, int height, std::span<const uint8_t> pixels)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  // Surplus input is cut off; reserving the full size first keeps the padding from allocating
  // again.
  size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
  size_t have = std::min(size, pixels.size());
  pixels_.reserve(size);
  pixels_.assign(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(have));
  pixels_.resize(size, 0);
}

std::vector<uint8_t> Rgba32Texture::TakeData() {
  std::vector<uint8_t> out;
  out.swap(pixels_);
  ++version_;
  return out;
}

std::shared_ptr<Rgba32Texture> Rgba32Texture::FromSprite(const ui::Sprite& sprite) {
  auto texture = std::make_shared<Rgba32Texture>(sprite.width, sprite.height);
  size_t row = static_cast<size_t>(texture->width_) * 4;
  // A sprite with too few bytes for its size gives a transparent texture instead of a read past
  // its end. Otherwise the rows are flipped: at height 3, row 0 comes from the sprite's row 2.
  if (sprite.pixels.size() >= row * static_cast<size_t>(texture->height_)) {
    for (int y = 0; y < texture->height_; ++y) {
      std::memcpy(texture->pixels_.data() + static_cast<size_t>(y) * row,
                  sprite.pixels.data() + static_cast<size_t>(texture->height_ - 1 - y) * row, row);
    }
  }
  texture->Apply();
  return texture;
}

void Rgba32Texture::SetPixels32(std::span<const ui::Color32> pixels) {
  size_t count = std::min(pixels.size(), pixels_.size() / 4);
  if (count) std::memcpy(pixels_.data(), pixels.data(), count * 4);
}

void Rgba32Texture::SetPixelData(std::span<const uint8_t> bytes) {
  if (size_t count = std::min(bytes.size(), pixels_.size())) {
    std::memcpy(pixels_.data(), bytes.data(), count);
  }
}

std::vector<ui::Color> Rgba32Texture::GetPixels() const {
  std::vector<ui::Color> out(pixels_.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) out[i] = ToColor(&pixels_[i * 4]);
  return out;
}

// Comparing w with width_ - x, once x is known not to be negative, avoids the overflow that x + w
// could have. With width 4 and x 3, a w of 2 fails because only 1 column is left; an empty block
// at x 4 passes.
bool Rgba32Texture::Inside(int x, int y, int w, int h) const {
  return !pixels_.empty() && x >= 0 && y >= 0 && w >= 0 && h >= 0 && w <= width_ - x &&
         h <= height_ - y;
}

bool Rgba32Texture::GetPixels(int x, int y, int w, int h, std::vector<ui::Color>& out) const {
  if (!Inside(x, y, w, h)) return false;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  size_t i = 0;
  for (int row = y; row < y + h; ++row) {
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(row) * width_ + x) * 4;
    for (int col = 0; col < w; ++col, p += 4) out[i++] = ToColor(p);
  }
  return true;
}

bool Rgba32Texture::SetPixels(int x, int y, int w, int h, std::span<const ui::Color> block) {
  if (!Inside(x, y, w, h) || block.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
    return false;
  size_t i = 0;
  for (int row = y; row < y + h; ++row) {
    uint8_t* p = pixels_.data() + (static_cast<size_t>(row) * width_ + x) * 4;
    for (int col = 0; col < w; ++col, p += 4) {
      const ui::Color& c = block[i++];
      p[0] = ToByte(c.r);
      p[1] = ToByte(c.g);
      p[2] = ToByte(c.b);
      p[3] = ToByte(c.a);
    }
  }
  return true;
}

void Rgba32Texture::Apply() {
  ++version_;
}

}  // namespace capture
