// A texture of 8-bit red, green, blue and alpha that the app makes and edits: photos and the
// watermark. Coordinates count from the lower-left corner; a block's pixels run left to right
// within a row, rows from the bottom up. Edits show on screen once applied.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/sprite.h"
#include "platform/ui/texture.h"

namespace capture {

class Rgba32Texture : public ui::Texture {
 public:
  // Transparent black; a size below 1 is taken as 1, as a platform texture would refuse it.
  Rgba32Texture(int width, int height);
  // A copy of width * height pixels (4 bytes each, bottom row first) in one pass; missing
  // bytes are transparent black.
  Rgba32Texture(int width, int height, std::span<const uint8_t> pixels);
  // The sprite's pixels (rows from the top) turned into the texture convention.
  static std::shared_ptr<Rgba32Texture> FromSprite(const ui::Sprite& sprite);

  int width() const override { return width_; }
  int height() const override { return height_; }
  const uint8_t* PixelData() const override { return pixels_.empty() ? nullptr : pixels_.data(); }
  uint64_t version() const override { return version_; }

  // Every pixel, bottom row first; fewer values than pixels leave the rest as they were.
  void SetPixels32(std::span<const ui::Color32> pixels);
  // The same from raw bytes (4 a pixel), the fast path for whole frames.
  void SetPixelData(std::span<const uint8_t> bytes);
  std::vector<ui::Color> GetPixels() const;
  // False (and nothing read or written) when the block does not lie inside the texture.
  bool GetPixels(int x, int y, int blockWidth, int blockHeight, std::vector<ui::Color>& out) const;
  // Channels are clamped to 0..1 and rounded to the nearest 8-bit step.
  bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const ui::Color> block);
  // Makes the edits since the last apply what the texture shows (the renderer uploads a
  // texture again only when it has been applied).
  void Apply();

  // The edited pixels, bottom row first (what an encoder writes).
  const std::vector<uint8_t>& data() const { return pixels_; }
  // Hands the pixels over (to an encoder) without a copy. The texture is left empty: it shows
  // nothing (PixelData is null), reads no pixels and refuses block edits from then on.
  std::vector<uint8_t> TakeData();

 private:
  bool Inside(int x, int y, int w, int h) const;

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace capture
