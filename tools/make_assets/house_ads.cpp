// Promo art for three made-up children's apps shown as house ads: a balloon-popping game, a
// crayon drawing app and an animal sounds app. Full square pictures, no words.
#include <cmath>

#include "glyphs.h"
#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

// The point is the balloon's centre, but the string hangs 2.8 r below it, so leave room: the
// balloon at y 300 with r 110 reaches down to y 608. String and knot are painted before the body,
// which then covers the top of the knot.
void Balloon(Canvas& c, Point at, float r, Color color) {
  c.Fill(Polyline({{at.x, at.y + r * 1.2f},
                   {at.x - r * 0.15f, at.y + r * 1.7f},
                   {at.x + r * 0.1f, at.y + r * 2.2f},
                   {at.x - r * 0.05f, at.y + r * 2.8f}},
                  4),
         WithAlpha(kWhite, 0.9f));
  // The knot's top corner is at 1.08 r, just inside the body's lower end at 1.1 r, so the two meet
  // without a gap.
  c.Fill(Polygon({{at.x, at.y + r * 1.08f},
                  {at.x - r * 0.14f, at.y + r * 1.3f},
                  {at.x + r * 0.14f, at.y + r * 1.3f}})
             .Offset(2),
         Darker(color, 0.1f));
  Shape body = Ellipse(at.x, at.y, r * 0.88f, r * 1.1f);
  // The gradient's centre is moved up and left, to the same side as the white highlight below, so
  // the light seems to come from one place.
  c.Fill(body, Radial({at.x - r * 0.3f, at.y - r * 0.4f}, r * 1.6f, Lighter(color, 0.35f), color));
  c.Fill(Ellipse(at.x - r * 0.38f, at.y - r * 0.45f, r * 0.14f, r * 0.26f)
             .Rotate(25, at.x - r * 0.38f, at.y - r * 0.45f),
         WithAlpha(kWhite, 0.7f));
}

Canvas BalloonAd() {
  Canvas c(900, 900);
  Background(c, Linear({0, 0}, {0, 900}, Hex(0x6EC8FF), Hex(0xE0F5FF)));
  c.Fill(Cloud(170, 760, 300), kWhite);
  c.Fill(Cloud(720, 820, 360), kWhite);
  Balloon(c, {220, 300}, 110, Hex(0xFF5B5B));
  Balloon(c, {460, 220}, 125, Hex(0xFFC83D));
  Balloon(c, {690, 330}, 105, Hex(0x3A8DFF));
  Balloon(c, {360, 520}, 95, Hex(0x2DBE5A));
  // One balloon just popped: a burst of rays and confetti.
  Point pop{640, 600};
  c.Fill(Star(pop.x, pop.y, 95, 48, 8, 0).Offset(8), Hex(0xFF6FA5));
  // Eight points are 45 degrees apart, and a turn of 22 puts the inner star's points about midway
  // between the outer ones.
  c.Fill(Star(pop.x, pop.y, 55, 28, 8, 22).Offset(5), Hex(0xFFE066));
  const uint32_t confetti[] = {0xFF5B5B, 0x3A8DFF, 0xFFC83D, 0x2DBE5A, 0xA05BFF, 0xFF8C32};
  for (int i = 0; i < 12; ++i) {
    // The angle is in radians: twelve steps of 0.5236 make 6.283, one full turn.
    float a = static_cast<float>(i) * 0.5236f;
    // The distance cycles through 140, 165 and 190, so the pieces form a loose cloud and not a
    // neat ring, clear of the star's 95-pixel points.
    float d = 140 + 25.0f * static_cast<float>(i % 3);
    Point p{pop.x + d * std::cos(a), pop.y + d * std::sin(a)};
    // Each piece spins about its own centre by another 37 degrees. Pieces six apart share a colour
    // and lie opposite each other.
    c.Fill(RoundRect(p.x - 12, p.y - 6, 24, 12, 6).Rotate(static_cast<float>(i) * 37, p.x, p.y),
           Hex(confetti[i % 6]));
  }
  return c;
}

// The point is the middle of the barrel's top edge, not the crayon's centre: the barrel runs down
// from it and the tip rises 70 above. Every part turns about this point, so a new part has to use
// the same pivot to stay attached.
void Crayon(Canvas& c, Point at, float length, float tilt, Color color) {
  float w = 70;
  Shape body = RoundRect(at.x - w / 2, at.y, w, length, 14);
  // The base of the tip lies 6 pixels inside the barrel, so no gap opens between them.
  Shape tip =
      Polygon({{at.x - w / 2 + 4, at.y + 6}, {at.x + w / 2 - 4, at.y + 6}, {at.x, at.y - 70}})
          .Offset(6);
  // The shadow is cast by the joined outline. Two separate shadows would darken where tip and
  // barrel overlap.
  c.Shadow(body.Union(tip).Rotate(tilt, at.x, at.y), 6, 10, 10, Color{0.3f, 0.2f, 0.1f, 0.22f});
  c.Fill(tip.Rotate(tilt, at.x, at.y), Darker(color, 0.1f));
  c.Fill(body.Rotate(tilt, at.x, at.y),
         Linear({at.x - 80, 0}, {at.x + 80, 0}, Lighter(color, 0.25f), color));
  // The bands sit at fractions of the length: 54 and 240 pixels down a 300-pixel barrel.
  for (float band : {0.18f, 0.8f}) {
    c.Fill(RoundRect(at.x - w / 2, at.y + length * band, w, 20, 4).Rotate(tilt, at.x, at.y),
           WithAlpha(Darker(color, 0.3f), 0.8f));
  }
}

Canvas CrayonAd() {
  Canvas c(900, 900);
  Background(c, Linear({0, 0}, {0, 900}, Hex(0xFFF8E6), Hex(0xFFEFCC)));
  // Scribbles already drawn on the paper.
  std::vector<Point> wave;
  // Thirteen points run from x 90 to 810. At 1.1 radians a step the line makes about two full
  // waves, 40 pixels above and below y 190.
  for (int i = 0; i <= 12; ++i) {
    float x = 90 + 60.0f * static_cast<float>(i);
    wave.push_back({x, 190 + 40 * std::sin(static_cast<float>(i) * 1.1f)});
  }
  c.Fill(Polyline(wave, 26), Hex(0x3A8DFF));
  c.Fill(Circle(230, 430, 90), Hex(0xFFC83D));
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * 0.7854f;
    // The rays start 115 from the centre, 25 outside the disc's radius of 90, so they stand clear
    // of it.
    c.Fill(Segment({230 + 115 * std::cos(a), 430 + 115 * std::sin(a)},
                   {230 + 150 * std::cos(a), 430 + 150 * std::sin(a)}, 20),
           Hex(0xFFC83D));
  }
  Face(c, {230, 430}, 80, Hex(0x8A4B12));
  // Two circles make the lobes and a triangle the point, all mirrored about x 655. They are joined
  // before the fill so that they paint as one shape.
  Shape heart = Circle(610, 420, 62)
                    .Union(Circle(700, 420, 62))
                    .Union(Polygon({{553, 440}, {757, 440}, {655, 556}}).Offset(8));
  c.Fill(heart, Hex(0xFF5B8A));
  c.Fill(Ellipse(600, 400, 22, 14).Rotate(-30, 600, 400), WithAlpha(kWhite, 0.5f));
  Crayon(c, {320, 640}, 300, -30, Hex(0xFF5B5B));
  Crayon(c, {520, 620}, 300, 0, Hex(0x2DBE5A));
  Crayon(c, {720, 650}, 300, 28, Hex(0xA05BFF));
  return c;
}

Canvas AnimalAd() {
  Canvas c(900, 900);
  Background(c, Linear({0, 0}, {0, 900}, Hex(0xFFE9A8), Hex(0xFFC98A)));
  c.Fill(Ellipse(450, 1000, 700, 260), Hex(0x7BD65C));
  // A friendly round lion with a fluffy mane, roaring a little song.
  Point at{400, 470};
  c.Fill(Star(at.x, at.y, 270, 210, 14, 0).Offset(30), Hex(0xFF8C32));
  // Fourteen points are about 25.7 degrees apart, so a turn of 13 places the inner tufts between
  // the outer ones.
  c.Fill(Star(at.x, at.y, 230, 185, 14, 13).Offset(20), Hex(0xFFAA3D));
  // The ears' centres lie about 177 from the middle of the face, almost on its 175-pixel rim.
  // Drawn between mane and face, they show only their outer half.
  for (float side : {-1.0f, 1.0f}) {
    c.Fill(Circle(at.x + side * 120, at.y - 130, 52), Hex(0xFFC83D));
    c.Fill(Circle(at.x + side * 120, at.y - 130, 28), Hex(0xFF9F6A));
  }
  c.Fill(Circle(at.x, at.y, 175),
         Radial({at.x - 40, at.y - 50}, 230, Hex(0xFFE27A), Hex(0xFFC23A)));
  Face(c, {at.x, at.y - 10}, 150, Hex(0x5A3314));
  c.Fill(Ellipse(at.x, at.y + 20, 26, 18), Hex(0x8A4B12));
  c.Fill(Ellipse(at.x - 34, at.y + 62, 40, 28), Hex(0xFFF2C2));
  c.Fill(Ellipse(at.x + 34, at.y + 62, 40, 28), Hex(0xFFF2C2));
  // Song notes floating out.
  c.Fill(NoteGlyph({{720, 260}, 150}), Hex(0x3A8DFF));
  // The last number is the size of the glyph's box in pixels, so 110 draws the 100-unit design at
  // 1.1 times.
  c.Fill(NoteGlyph({{790, 470}, 110}), Hex(0xFF4F9A));
  c.Fill(NoteGlyph({{700, 640}, 90}), Hex(0xA05BFF));
  return c;
}

}  // namespace

std::vector<SpriteJob> HouseAdSprites() {
  return {
      {"house_ad_1.png", BalloonAd},
      {"house_ad_2.png", CrayonAd},
      {"house_ad_3.png", AnimalAd},
  };
}

}  // namespace tinyphone::assets
