// Shared artwork pieces. Light always comes from the top, shadows fall straight down and are
// soft and faint: the set stays friendly and flat enough to read at a glance.
#include "style.h"

#include <algorithm>

#include "glyphs.h"

namespace tinyphone::assets {

// Works from the shape's own bounding box, so gradient, rim and gloss keep their proportions at
// any size; only shadowDrop is absolute and must be scaled by the caller. The layers go down back
// to front: shadow, body, rim, gloss. Painted in another order, the body would cover the rim and
// the gloss.
void CandyShape(Canvas& canvas, const Shape& shape, Color color, float shadowDrop) {
  Box b = shape.Bounds();
  float h = b.bottom - b.top;
  canvas.Shadow(shape, 0, shadowDrop, shadowDrop * 1.2f, Color{0.1f, 0.1f, 0.25f, 0.22f});
  canvas.Fill(shape, Linear({0, b.top}, {0, b.bottom}, Lighter(color, 0.22f), Darker(color, 0.1f)));
  // A lower, slightly darker rim gives the sweet its thickness.
  canvas.Fill(shape.Subtract(shape.Translate(0, -h * 0.04f)), Darker(color, 0.18f), 0.6f);
  // The inset keeps the gloss off the outline, and the intersection bends it to fit unusual
  // shapes. On a shape 200 high the inset is 12 and the ellipse is centred 36 below the top,
  // reaching 32 up and down.
  Shape gloss = shape.Offset(-h * 0.06f)
                    .Intersect(Ellipse((b.left + b.right) / 2, b.top + h * 0.18f,
                                       (b.right - b.left) * 0.36f, h * 0.16f));
  canvas.Fill(gloss, WithAlpha(kWhite, 0.22f));
}

void CandyCircle(Canvas& canvas, Point centre, float radius, Color color) {
  CandyShape(canvas, Circle(centre.x, centre.y, radius), color, radius * 0.06f);
}

// The shadow is tinted from the colour underneath instead of plain black, and has to be painted
// first: the white glyph then covers all of it but the strip that drop exposes.
void WhiteGlyph(Canvas& canvas, const Shape& glyph, Color under, float drop) {
  canvas.Fill(glyph.Translate(0, drop), WithAlpha(Darker(under, 0.35f), 0.45f), 1.0f, drop * 0.6f);
  canvas.Fill(glyph, kWhite);
}

// The glyph is drawn where it stands, so the caller must already have placed it in canvas
// coordinates for this size. At size 100 the tile spans 4.2 to 92.2 vertically, leaving more room
// below than above for the shadow.
Canvas IconTile(int size, Color color, const Shape& glyph) {
  Canvas c(size, size);
  float s = static_cast<float>(size);
  float m = s * 0.06f;
  Shape tile = RoundRect(m, m * 0.7f, s - 2 * m, s - 2 * m, s * 0.25f);
  CandyShape(c, tile, color, s * 0.02f);
  WhiteGlyph(c, glyph, color, s * 0.018f);
  return c;
}

// The centre sits slightly high, at 48% of the height, so a size of 100 leaves 4 above the circle
// and 8 below for the shadow.
Canvas RoundButton(int size, Color color, const Shape& glyph) {
  Canvas c(size, size);
  float s = static_cast<float>(size);
  CandyCircle(c, {s / 2, s * 0.48f}, s * 0.44f, color);
  WhiteGlyph(c, glyph, color, s * 0.02f);
  return c;
}

// The slab gives the flat base at cy, and each circle ends above that line, the lowest at cy - 2u.
// The tallest reaches cy - 58u, so a cloud 300 wide rises 174 above its baseline.
Shape Cloud(float cx, float cy, float w) {
  float u = w / 100.0f;
  return RoundRect(cx - 50 * u, cy - 22 * u, 100 * u, 22 * u, 11 * u)
      .Union(Circle(cx - 24 * u, cy - 22 * u, 20 * u))
      .Union(Circle(cx + 2 * u, cy - 32 * u, 26 * u))
      .Union(Circle(cx + 28 * u, cy - 20 * u, 17 * u));
}

// Paints the features only; the caller draws whatever head or body lies beneath, and does so
// first.
void Face(Canvas& canvas, Point centre, float r, Color ink, bool sad) {
  float eyeY = centre.y - r * 0.12f;
  canvas.Fill(Ellipse(centre.x - r * 0.32f, eyeY, r * 0.09f, r * 0.12f), ink);
  canvas.Fill(Ellipse(centre.x + r * 0.32f, eyeY, r * 0.09f, r * 0.12f), ink);
  // Both highlights sit 0.03r to the right of their eye's centre instead of mirroring each other,
  // so the two eyes seem lit from the same side.
  canvas.Fill(Circle(centre.x - r * 0.29f, eyeY - r * 0.05f, r * 0.035f), kWhite);
  canvas.Fill(Circle(centre.x + r * 0.35f, eyeY - r * 0.05f, r * 0.035f), kWhite);
  Color cheek = Hex(0xFF7B9C, 0.55f);
  canvas.Fill(Ellipse(centre.x - r * 0.55f, centre.y + r * 0.14f, r * 0.14f, r * 0.09f), cheek, 1,
              r * 0.02f);
  canvas.Fill(Ellipse(centre.x + r * 0.55f, centre.y + r * 0.14f, r * 0.14f, r * 0.09f), cheek, 1,
              r * 0.02f);
  // The floor of 2 pixels keeps the mouth visible on small faces; it takes over when r is below
  // 25.
  float mouthW = std::max(2.0f, r * 0.08f);
  if (sad) {
    // The frown is the top of a circle, 110 degrees centred on 270, so its centre is moved down to
    // keep the mouth below the eyes. The smile uses the bottom of a circle, centred on 90.
    canvas.Fill(Arc(centre.x, centre.y + r * 0.5f, r * 0.26f, mouthW, 215, 110), ink);
  } else {
    canvas.Fill(Arc(centre.x, centre.y + r * 0.08f, r * 0.28f, mouthW, 30, 120), ink);
  }
}

// Call it after the picture is painted, since it erases what is already there. The outer rectangle
// overshoots by 4 so that its own soft edge falls off the canvas and only the corners are cleared.
void RoundCorners(Canvas& canvas, float radius) {
  auto w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
  canvas.Erase(RoundRect(-4, -4, w + 8, h + 8, 0).Subtract(RoundRect(0, 0, w, h, radius)));
}

void Background(Canvas& canvas, const Paint& paint) {
  auto w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
  canvas.Fill(RoundRect(-4, -4, w + 8, h + 8, 0), paint);
}

Canvas Logo(int size) {
  Canvas c(size, size);
  float s = static_cast<float>(size);
  float u = s / 100.0f;
  // Sunny disc behind the phone.
  c.Fill(Circle(50 * u, 52 * u, 44 * u),
         Radial({50 * u, 40 * u}, 50 * u, Hex(0xFFE27A), Hex(0xFFC23A)));
  // Little sparkles around it.
  c.Fill(Star(16 * u, 22 * u, 6 * u, 2.6f * u, 4, 0).Offset(0.6f * u), kWhite);
  c.Fill(Star(86 * u, 78 * u, 5 * u, 2.2f * u, 4, 0).Offset(0.5f * u), kWhite);
  c.Fill(Circle(84 * u, 24 * u, 2.4f * u), kWhite);
  // The toy phone, tilted as if waving.
  Color body = Hex(0x1FC6B4);
  // The phone, screen, slot and button share one angle and one pivot, which keeps them aligned;
  // change the tilt in all four together.
  Shape phone = RoundRect(30 * u, 14 * u, 40 * u, 70 * u, 12 * u).Rotate(-8, 50 * u, 50 * u);
  CandyShape(c, phone, body, 1.6f * u);
  Shape screen = RoundRect(35 * u, 24 * u, 30 * u, 40 * u, 6 * u).Rotate(-8, 50 * u, 50 * u);
  c.Fill(screen, Linear({0, 24 * u}, {0, 64 * u}, Hex(0xFFFFFF), Hex(0xDDF6FF)));
  c.Fill(RoundRect(44 * u, 18 * u, 12 * u, 2.6f * u, 1.3f * u).Rotate(-8, 50 * u, 50 * u),
         Darker(body, 0.35f));
  c.Fill(Circle(50 * u, 74 * u, 4.5f * u).Rotate(-8, 50 * u, 50 * u), Hex(0xFF7A59));
  // The face stays upright: a tilted smile reads as a smirk at small sizes.
  Face(c, {49.3f * u, 44.5f * u}, 15 * u, Hex(0x30304A));
  return c;
}

}  // namespace tinyphone::assets
