// Signed distance outlines: the primitives the artwork is built from and the ways to combine
// them. Combinations use min/max, which keeps the distance exact outside, good enough inside.
#include "shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tinyphone::assets {
namespace {

// Builds outlines as pairs of a distance function and a box, both worked out when the shape is
// made. Combining or moving a shape wraps copies of the old functions in a new one, so the
// operands stay unchanged and may go away, and asking for one distance runs down the whole chain.
// Moves are done by mapping the sample point back into the old shape's space, while the box is
// carried forward.
constexpr float kPi = std::numbers::pi_v<float>;

Box Join(Box a, Box b) {
  return Box{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
             std::max(a.bottom, b.bottom)};
}

// Boxes that don't overlap come out inverted: 0..10 and 20..30 meet as left 20, right 10.
Box Meet(Box a, Box b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
}

Box Grow(Box a, float by) {
  return Box{a.left - by, a.top - by, a.right + by, a.bottom + by};
}

float SegmentDistance(float px, float py, Point a, Point b) {
  float ex = b.x - a.x, ey = b.y - a.y;
  float wx = px - a.x, wy = py - a.y;
  float len2 = ex * ex + ey * ey;
  // How far along the segment the nearest point lies, clamped so that points past an end measure
  // to that end. A zero-length segment counts as the point a.
  float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
  float dx = wx - ex * t, dy = wy - ey * t;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Shape::Shape(Field field, Box bounds) : field_(std::move(field)), bounds_(bounds) {}

Shape Shape::Union(const Shape& other) const {
  Field a = field_, b = other.field_;
  // The nearer outline wins, so a point inside either shape is negative.
  return Shape([a, b](float x, float y) { return std::min(a(x, y), b(x, y)); },
               Join(bounds_, other.bounds_));
}

Shape Shape::Subtract(const Shape& other) const {
  Field a = field_, b = other.field_;
  // Negating b swaps its inside and outside, leaving what is in a but not in b. Cutting can't
  // enlarge a, so its box still holds.
  return Shape([a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); }, bounds_);
}

Shape Shape::Intersect(const Shape& other) const {
  Field a = field_, b = other.field_;
  return Shape([a, b](float x, float y) { return std::max(a(x, y), b(x, y)); },
               Meet(bounds_, other.bounds_));
}

Shape Shape::Offset(float amount) const {
  Field a = field_;
  // Shrinking keeps the old box, which is then merely roomier than needed.
  return Shape([a, amount](float x, float y) { return a(x, y) - amount; },
               Grow(bounds_, std::max(0.0f, amount)));
}

Shape Shape::Translate(float dx, float dy) const {
  Field a = field_;
  return Shape([a, dx, dy](float x, float y) { return a(x - dx, y - dy); },
               Box{bounds_.left + dx, bounds_.top + dy, bounds_.right + dx, bounds_.bottom + dy});
}

Shape Shape::Rotate(float degrees, float cx, float cy) const {
  float rad = degrees * kPi / 180.0f;
  float c = std::cos(rad), s = std::sin(rad);
  Field a = field_;
  // Bounds: the rotated corners of the old box.
  Box out{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
          std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (Point p : {Point{bounds_.left, bounds_.top}, Point{bounds_.right, bounds_.top},
                  Point{bounds_.left, bounds_.bottom}, Point{bounds_.right, bounds_.bottom}}) {
    // At 90 degrees a corner 1 right of the centre lands 1 below it, which is clockwise with y
    // down.
    float x = cx + (p.x - cx) * c - (p.y - cy) * s;
    float y = cy + (p.x - cx) * s + (p.y - cy) * c;
    out = Join(out, Box{x, y, x, y});
  }
  return Shape(
      [a, c, s, cx, cy](float x, float y) {
        float dx = x - cx, dy = y - cy;
        // The inverse turn, with the sign of s swapped, takes the sample back to where the
        // unrotated shape has it.
        return a(cx + dx * c + dy * s, cy - dx * s + dy * c);
      },
      out);
}

Shape Shape::Scale(float factor, float cx, float cy) const {
  Field a = field_;
  return Shape(
      [a, factor, cx, cy](float x, float y) {
        // Multiplying by factor turns the result back into pixels. A circle of radius 10 doubled
        // about its centre, sampled 30 away, gives (15 - 10) * 2 = 10, as radius 20 would. The
        // factor must be positive: it divides here, and a negative one would flip the sign and the
        // box.
        return a(cx + (x - cx) / factor, cy + (y - cy) / factor) * factor;
      },
      Box{cx + (bounds_.left - cx) * factor, cy + (bounds_.top - cy) * factor,
          cx + (bounds_.right - cx) * factor, cy + (bounds_.bottom - cy) * factor});
}

Shape Shape::Outline(float width) const {
  Field a = field_;
  float half = width / 2;
  // Distance to the line itself, whichever side, less half the width: radius 100 and width 8 fill
  // from 96 to 104.
  return Shape([a, half](float x, float y) { return std::abs(a(x, y)) - half; },
               Grow(bounds_, half));
}

Shape Circle(float cx, float cy, float radius) {
  return Shape([cx, cy, radius](float x, float y) { return std::hypot(x - cx, y - cy) - radius; },
               Box{cx - radius, cy - radius, cx + radius, cy + radius});
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  return Shape(
      [cx, cy, rx, ry](float x, float y) {
        float px = (x - cx), py = (y - cy);
        // k0 is 1 on the outline, and k1 scales the result to approximate pixels. It is exact for
        // a circle, where it reduces to distance from the centre minus the radius.
        float k0 = std::hypot(px / rx, py / ry);
        float k1 = std::hypot(px / (rx * rx), py / (ry * ry));
        // At the centre both lengths are 0, so the division is replaced by the depth to the
        // nearest side.
        if (k1 <= 0) return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
      },
      Box{cx - rx, cy - ry, cx + rx, cy + ry});
}

Shape RoundRect(float left, float top, float width, float height, float radius) {
  float cx = left + width / 2, cy = top + height / 2;
  float hx = width / 2, hy = height / 2;
  // A corner can't be larger than half a side: 40 by 10 with radius 8 uses 5, giving fully round
  // ends.
  float r = std::min({radius, hx, hy});
  return Shape(
      [cx, cy, hx, hy, r](float x, float y) {
        // Symmetry folds all four corners into one; q is measured from the centre of that corner's
        // circle.
        float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // The second term is non-zero only when both q are negative, where it gives the depth
        // beyond the corner centres.
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
      },
      Box{left, top, left + width, top + height});
}

Shape Polygon(std::vector<Point> points) {
  Box bounds{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (Point p : points) bounds = Join(bounds, Box{p.x, p.y, p.x, p.y});
  return Shape(
      [v = std::move(points)](float x, float y) {
        float best = std::numeric_limits<float>::max();
        float sign = 1.0f;
        size_t n = v.size();
        // j trails i by one and starts at the last point, which closes the outline. With no points
        // the loop never runs and the distance stays huge, so nothing is inside.
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
          best = std::min(best, SegmentDistance(x, y, v[i], v[j]));
          float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
          float wx = x - v[i].x, wy = y - v[i].y;
          bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
          // Each edge crossed by a horizontal ray from the sample flips the sign, so an odd count
          // means inside and winding direction doesn't matter. One end of the edge is inclusive
          // and the other exclusive, so a shared vertex isn't counted twice.
          if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * best;
      },
      bounds);
}

Shape Segment(Point from, Point to, float width) {
  float half = width / 2;
  return Shape(
      [from, to, half](float x, float y) { return SegmentDistance(x, y, from, to) - half; },
      Box{std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
          std::max(from.x, to.x) + half, std::max(from.y, to.y) + half});
}

Shape Polyline(const std::vector<Point>& points, float width) {
  // Fewer than two points leave this as the result.
  Shape out = Empty();
  for (size_t i = 1; i < points.size(); ++i)
    out = out.Union(Segment(points[i - 1], points[i], width));
  return out;
}

Shape Ring(float cx, float cy, float radius, float width) {
  return Circle(cx, cy, radius).Outline(width);
}

Shape Arc(float cx, float cy, float radius, float width, float fromDegrees, float sweepDegrees) {
  float a0 = fromDegrees * kPi / 180.0f;
  float sweep = std::abs(sweepDegrees) * kPi / 180.0f;
  // A negative sweep becomes a positive one from its far end: 30 with -80 runs from -50 to 30.
  if (sweepDegrees < 0) a0 -= sweep;
  Point p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0)};
  Point p1{cx + radius * std::cos(a0 + sweep), cy + radius * std::sin(a0 + sweep)};
  float half = width / 2;
  return Shape(
      [=](float x, float y) {
        float t = std::atan2(y - cy, x - cx) - a0;
        t = std::fmod(t, 2 * kPi);
        // fmod keeps the sign of its input, so this brings the angle into one turn from the start.
        // For an arc from -45 sweeping 80, a sample at -60 becomes 345, which is past the sweep.
        if (t < 0) t += 2 * kPi;
        if (t <= sweep) return std::abs(std::hypot(x - cx, y - cy) - radius) - half;
        // Outside the sweep the nearest part is one of the two end points, which makes the round
        // caps.
        return std::min(std::hypot(x - p0.x, y - p0.y), std::hypot(x - p1.x, y - p1.y)) - half;
      },
      Box{cx - radius - half, cy - radius - half, cx + radius + half, cy + radius + half});
}

Shape Star(float cx, float cy, float outer, float inner, int points, float rotationDegrees) {
  std::vector<Point> v;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    // Minus 90 puts the first tip straight up. Five points give ten vertices 36 degrees apart,
    // alternating outer and inner.
    float a = (rotationDegrees - 90.0f) * kPi / 180.0f + static_cast<float>(i) * kPi / points;
    v.push_back(Point{cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return Polygon(std::move(v));
}

// The huge constant distance loses every min in Union, so the other shape's distance comes
// through.
Shape Empty() {
  // An inverted box, so joining it to anything yields the other box unchanged.
  return Shape([](float, float) { return 1e9f; }, Box{1e30f, 1e30f, -1e30f, -1e30f});
}

}  // namespace tinyphone::assets
