// Solid and gradient paints. Stops are clamped at both ends so a gradient shorter than its
// shape simply holds its end colours.
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace tinyphone::assets {
namespace {

// Works out gradient colours: Linear and Radial each build a Paint whose function turns a pixel
// into a position t, and AtStop blends the two stops around it. Stops must be non-empty and in
// ascending order, since the search ends at the first one at or beyond t.
Color AtStop(const std::vector<ColorStop>& stops, float t) {
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      float span = stops[i].at - stops[i - 1].at;
      // With stops at 0.8 and 0.86, t = 0.83 gives 0.03 / 0.06, an even mix.
      float local = span > 0 ? (t - stops[i - 1].at) / span : 1.0f;
      return Mix(stops[i - 1].color, stops[i].color, local);
    }
  }
  return stops.back().color;
}

}  // namespace

Paint::Paint(Color color) : source_([color](float, float) { return color; }) {}

Paint Linear(Point from, Point to, std::vector<ColorStop> stops) {
  float dx = to.x - from.x, dy = to.y - from.y;
  // The floor keeps coincident end points from dividing by zero.
  float len2 = std::max(dx * dx + dy * dy, 1e-6f);
  return Paint([from, dx, dy, len2, stops = std::move(stops)](float x, float y) {
    // Projection onto the axis: from (0, 0) to (0, 90), y = 45 gives 4050 / 8100 = 0.5 whatever x
    // is.
    float t = ((x - from.x) * dx + (y - from.y) * dy) / len2;
    return AtStop(stops, t);
  });
}

Paint Linear(Point from, Point to, Color start, Color end) {
  return Linear(from, to, {{0, start}, {1, end}});
}

Paint Radial(Point centre, float radius, std::vector<ColorStop> stops) {
  return Paint([centre, radius, stops = std::move(stops)](float x, float y) {
    return AtStop(stops, std::hypot(x - centre.x, y - centre.y) / radius);
  });
}

Paint Radial(Point centre, float radius, Color inner, Color outer) {
  return Radial(centre, radius, {{0, inner}, {1, outer}});
}

}  // namespace tinyphone::assets
