// A drawable outline as a signed distance field (negative inside, in pixels) with a bounding
// box: distance gives exact anti-aliasing and soft shadows without supersampling.
#pragma once

#include <functional>
#include <vector>

namespace tinyphone::assets {

struct Point {
  float x = 0, y = 0;
};

struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class Shape {
 public:
  using Field = std::function<float(float x, float y)>;

  Shape(Field field, Box bounds);

  float Distance(float x, float y) const { return field_(x, y); }
  Box Bounds() const { return bounds_; }

  Shape Union(const Shape& other) const;
  Shape Subtract(const Shape& other) const;
  Shape Intersect(const Shape& other) const;
  // Grows (positive) or shrinks the outline; growing also rounds every convex corner.
  Shape Offset(float amount) const;
  Shape Translate(float dx, float dy) const;
  // Degrees, clockwise on screen (y points down), about (cx, cy).
  Shape Rotate(float degrees, float cx, float cy) const;
  Shape Scale(float factor, float cx, float cy) const;
  // The band of the given width along the outline, centred on it.
  Shape Outline(float width) const;

 private:
  Field field_;
  Box bounds_;
};

Shape Circle(float cx, float cy, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundRect(float left, float top, float width, float height, float radius);
Shape Polygon(std::vector<Point> points);
// A straight stroke with round caps.
Shape Segment(Point from, Point to, float width);
// A stroke through the points with round joins and caps.
Shape Polyline(const std::vector<Point>& points, float width);
Shape Ring(float cx, float cy, float radius, float width);
// Round-capped arc; angles in degrees, 0 points right, growing clockwise on screen.
Shape Arc(float cx, float cy, float radius, float width, float fromDegrees, float sweepDegrees);
Shape Star(float cx, float cy, float outer, float inner, int points, float rotationDegrees);
// Nothing at all: the neutral start for a union built in a loop.
Shape Empty();

}  // namespace tinyphone::assets
