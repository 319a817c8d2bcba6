// An RGBA picture being drawn: fills shapes with paints using their distance fields for
// anti-aliasing and soft edges, and saves itself as a PNG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "paint.h"
#include "shape.h"

namespace tinyphone::assets {

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // softness 0 gives a crisp one-pixel anti-aliased edge; larger values blur the edge over
  // that many pixels on each side (used for shadows and glows).
  void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f, float softness = 0.0f);
  // A soft drop shadow of the shape, drawn beneath whatever comes next.
  void Shadow(const Shape& shape, float dx, float dy, float blur, Color color);
  // Punches the shape out, leaving transparency (the phone's screen window).
  void Erase(const Shape& shape, float softness = 0.0f);
  // Draws another canvas on this one, scaled into the given box (bilinear).
  void Draw(const Canvas& other, float left, float top, float width, float height,
            float opacity = 1.0f);

  // Returns an empty string on success, otherwise a one-line reason.
  std::string SavePng(const std::filesystem::path& path) const;

 private:
  struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
  };
  Pixel Sample(float x, float y) const;
  float Coverage(const Shape& shape, float x, float y, float softness) const;

  int width_;
  int height_;
  std::vector<Pixel> pixels_;
};

}  // namespace tinyphone::assets
