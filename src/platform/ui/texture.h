// Pixels a raw image can show: capture textures and RGBA32 textures. Rows run from the bottom
// up (the texture convention, origin lower left); a version that changes with the pixels tells
// the renderer when to upload again.
#pragma once

#include <cstdint>

#include "platform/engine/handle.h"

namespace ui {

enum class FilterMode { Point, Bilinear, Trilinear };

// One pixel of 8 bits per channel, in the order red, green, blue, alpha.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

class Texture : public engine::Living {
 public:
  ~Texture() override = default;

  virtual int width() const = 0;
  virtual int height() const = 0;
  // width * height * 4 bytes, bottom row first; null while there is nothing to show.
  virtual const uint8_t* PixelData() const = 0;
  // Changes whenever what PixelData shows changes.
  virtual uint64_t version() const = 0;
  // Rows from the top instead (a decoder's order): uploaded and drawn as they are, unflipped.
  virtual bool RowsFromTop() const { return false; }
  // Each pixel blue, green, red, alpha instead (a window's own order, copied unconverted).
  virtual bool BlueFirst() const { return false; }
  // Every pixel's alpha is full (a decoded video's): the alpha need not be kept.
  virtual bool Opaque() const { return false; }
  // Told, when drawn, the window pixels it is fitted into: a picture made at the size it is
  // shown (a video's) follows them.
  virtual void ShownAt(int /*width*/, int /*height*/) {}

  FilterMode filterMode = FilterMode::Bilinear;
};

}  // namespace ui
