// What fills a shape: a solid colour or a gradient, evaluated per pixel. Gradients are the
// main source of the soft, toy-like depth in the artwork.
#pragma once

#include <functional>
#include <vector>

#include "color.h"
#include "shape.h"

namespace tinyphone::assets {

struct ColorStop {
  float at = 0;  // 0..1 along the gradient
  Color color;
};

class Paint {
 public:
  using Source = std::function<Color(float x, float y)>;

  explicit Paint(Source source) : source_(std::move(source)) {}
  Paint(Color color);  // NOLINT: a colour is the common case of a paint

  Color At(float x, float y) const { return source_(x, y); }

 private:
  Source source_;
};

Paint Linear(Point from, Point to, std::vector<ColorStop> stops);
Paint Linear(Point from, Point to, Color start, Color end);
Paint Radial(Point centre, float radius, std::vector<ColorStop> stops);
Paint Radial(Point centre, float radius, Color inner, Color outer);

}  // namespace tinyphone::assets
