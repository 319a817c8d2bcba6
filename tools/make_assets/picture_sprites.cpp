// The larger pictures of the speech, video and music screens: the parrot that repeats what
// it hears, three made-up cartoon thumbnails and the spinning music disc.
#include <cmath>

#include "glyphs.h"
#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

// Design units for pictures: 100 units across the canvas.
struct Units {
  float u;
  float operator()(float v) const { return v * u; }
  Point P(float x, float y) const { return {x * u, y * u}; }
};

Canvas Parrot() {
  // Drawn large and shrunk into a margin, so the crest and tail stay inside the picture.
  Canvas c(1200, 1200);
  Units k{12};
  Color green = Hex(0x3CCB5A);
  // Branch with two leaves.
  c.Fill(RoundRect(k(6), k(82), k(88), k(8), k(4)),
         Linear(k.P(0, 82), k.P(0, 90), Hex(0xB07A48), Hex(0x8A5A30)));
  c.Fill(Ellipse(k(14), k(80), k(6), k(3)).Rotate(-25, k(14), k(80)), Hex(0x5CC84A));
  c.Fill(Ellipse(k(88), k(80), k(6), k(3)).Rotate(25, k(88), k(80)), Hex(0x5CC84A));
  // Tail feathers behind the body.
  c.Fill(Segment(k.P(54, 70), k.P(64, 97), k(9)), Hex(0xF2434D));
  c.Fill(Segment(k.P(57, 68), k.P(73, 93), k(8)), Hex(0x3A8DFF));
  c.Fill(Segment(k.P(51, 70), k.P(55, 98), k(8)), Hex(0xFFC83D));
  // Body, belly and wing.
  Shape body = Ellipse(k(50), k(58), k(22), k(26));
  c.Shadow(body, 0, k(1), k(1.5f), Color{0, 0.2f, 0, 0.2f});
  c.Fill(body, Linear(k.P(0, 32), k.P(0, 84), Lighter(green, 0.2f), Darker(green, 0.1f)));
  c.Fill(Ellipse(k(55), k(63), k(12), k(16)),
         Linear(k.P(0, 48), k.P(0, 80), Hex(0xFFF08A), Hex(0xFFCF3D)));
  Shape wing = Ellipse(k(38), k(60), k(11), k(20)).Rotate(18, k(38), k(60));
  c.Fill(wing, Darker(green, 0.2f));
  c.Fill(wing.Intersect(Ellipse(k(34), k(74), k(10), k(9))), Hex(0x3A8DFF));
  c.Fill(Arc(k(40), k(58), k(7), k(1.6f), 110, 90), WithAlpha(Darker(green, 0.4f), 0.5f));
  // Feet holding the branch.
  c.Fill(Segment(k.P(45, 80), k.P(43, 85), k(4)), Hex(0xFF9F1C));
  c.Fill(Segment(k.P(55, 80), k.P(57, 85), k(4)), Hex(0xFF9F1C));
  // Head with a crest.
  c.Fill(Segment(k.P(46, 14), k.P(38, 3), k(6)), Hex(0xF2434D));
  c.Fill(Segment(k.P(50, 13), k.P(50, 1), k(6)), Hex(0xFF8C32));
  c.Fill(Segment(k.P(54, 14), k.P(61, 4), k(6)), Hex(0xFFC83D));
  Shape head = Circle(k(50), k(31), k(20));
  c.Fill(head, Linear(k.P(0, 11), k.P(0, 51), Lighter(green, 0.25f), green));
  // Big friendly eye.
  c.Fill(Circle(k(56), k(27), k(7.5f)), kWhite);
  c.Fill(Circle(k(57.5f), k(27.5f), k(4.5f)), Hex(0x2B2B45));
  c.Fill(Circle(k(59), k(25.5f), k(1.6f)), kWhite);
  c.Fill(Ellipse(k(52), k(38), k(4), k(2.5f)), Hex(0xFF8FB0, 0.85f), 1, k(0.4f));
  // Curved beak, slightly open as if talking.
  Shape upper = Circle(k(66), k(36), k(10))
                    .Intersect(Circle(k(60), k(44), k(14)))
                    .Subtract(Circle(k(61), k(47), k(7)))
                    .Offset(k(0.5f));
  c.Fill(upper, Linear(k.P(0, 26), k.P(0, 46), Hex(0xFFB23D), Hex(0xFF8A1F)));
  c.Fill(Ellipse(k(64), k(44), k(5), k(3)), Hex(0xE8731A));
  // Little sound waves coming out: the parrot repeats what it hears.
  c.Fill(Arc(k(78), k(42), k(7), k(2.2f), -45, 80), Hex(0xFF8C32));
  c.Fill(Arc(k(78), k(42), k(13), k(2.2f), -40, 70), Hex(0xFF8C32, 0.8f));
  Canvas out(600, 600);
  out.Draw(c, 30, 34, 540, 540);
  return out;
}

void Fish(Canvas& c, Point at, float size, Color color, bool facingLeft) {
  float s = size;
  float dir = facingLeft ? -1.0f : 1.0f;
  Shape tail = Polygon({{at.x - dir * s * 0.8f, at.y},
                        {at.x - dir * s * 1.3f, at.y - s * 0.45f},
                        {at.x - dir * s * 1.3f, at.y + s * 0.45f}})
                   .Offset(s * 0.08f);
  c.Fill(tail, Darker(color, 0.1f));
  c.Fill(Ellipse(at.x, at.y, s, s * 0.62f),
         Linear({0, at.y - s}, {0, at.y + s}, Lighter(color, 0.3f), color));
  c.Fill(Ellipse(at.x - dir * s * 0.1f, at.y + s * 0.05f, s * 0.25f, s * 0.18f),
         Darker(color, 0.15f));
  c.Fill(Circle(at.x + dir * s * 0.5f, at.y - s * 0.12f, s * 0.17f), kWhite);
  c.Fill(Circle(at.x + dir * s * 0.54f, at.y - s * 0.1f, s * 0.09f), Hex(0x2B2B45));
  c.Fill(
      Arc(at.x + dir * s * 0.6f, at.y + s * 0.12f, s * 0.14f, s * 0.06f, facingLeft ? 80 : 20, 80),
      Hex(0x2B2B45));
}

Canvas ThumbSea() {
  Canvas c(800, 450);
  Background(c, Linear({0, 0}, {0, 450}, Hex(0x4FD1E8), Hex(0x1E7FD8)));
  for (int i = 0; i < 4; ++i) {
    float x = 120 + 190.0f * static_cast<float>(i);
    c.Fill(Arc(x, 0, 90, 26, 40, 100), WithAlpha(kWhite, 0.08f), 1, 6);
  }
  c.Fill(Ellipse(400, 520, 520, 140), Linear({0, 380}, {0, 450}, Hex(0xFFE3A3), Hex(0xF5C56E)));
  const float weeds[] = {70, 140, 640, 720};
  for (float x : weeds) {
    std::vector<Point> line;
    for (int j = 0; j <= 6; ++j) {
      line.push_back({x + ((j % 2) ? 14.0f : -14.0f), 430 - 30.0f * static_cast<float>(j)});
    }
    c.Fill(Polyline(line, 16), Hex(0x3CCB5A));
  }
  Fish(c, {300, 200}, 80, Hex(0xFF8C32), false);
  Fish(c, {560, 290}, 58, Hex(0xFFD23F), true);
  Fish(c, {620, 120}, 40, Hex(0xFF6FA5), true);
  const Point bubbles[] = {{410, 150}, {430, 105}, {418, 60}, {200, 320}, {700, 220}};
  for (Point b : bubbles) c.Fill(Ring(b.x, b.y, 12, 4), WithAlpha(kWhite, 0.75f));
  RoundCorners(c, 36);
  return c;
}

void Rocket(Canvas& c, Point at, float s, float tiltDegrees) {
  auto part = [&](const Shape& shape) { return shape.Rotate(tiltDegrees, at.x, at.y); };
  c.Fill(part(Polygon({{at.x - s * 0.15f, at.y + s * 0.55f},
                       {at.x + s * 0.15f, at.y + s * 0.55f},
                       {at.x, at.y + s * 1.05f}})
                  .Offset(s * 0.06f)),
         Linear({0, at.y + s * 0.5f}, {0, at.y + s * 1.1f}, Hex(0xFFE066), Hex(0xFF7A1F)));
  c.Fill(part(Polygon({{at.x - s * 0.22f, at.y + s * 0.1f},
                       {at.x - s * 0.45f, at.y + s * 0.6f},
                       {at.x - s * 0.2f, at.y + s * 0.5f}})
                  .Offset(s * 0.04f)),
         Hex(0xF2434D));
  c.Fill(part(Polygon({{at.x + s * 0.22f, at.y + s * 0.1f},
                       {at.x + s * 0.45f, at.y + s * 0.6f},
                       {at.x + s * 0.2f, at.y + s * 0.5f}})
                  .Offset(s * 0.04f)),
         Hex(0xF2434D));
  Shape body = Ellipse(at.x, at.y, s * 0.26f, s * 0.62f);
  c.Fill(part(body),
         Linear({at.x - s * 0.3f, 0}, {at.x + s * 0.3f, 0}, Hex(0xFFFFFF), Hex(0xD6DEEA)));
  c.Fill(part(body.Intersect(Circle(at.x, at.y - s * 0.95f, s * 0.55f))), Hex(0xF2434D));
  c.Fill(part(Circle(at.x, at.y - s * 0.05f, s * 0.13f)), Hex(0x3A8DFF));
  c.Fill(part(Ring(at.x, at.y - s * 0.05f, s * 0.13f, s * 0.05f)), Hex(0x9AA8C4));
}

Canvas ThumbSpace() {
  Canvas c(800, 450);
  Background(c, Linear({0, 0}, {800, 450}, Hex(0x3B2E9C), Hex(0x7A4FD6)));
  uint32_t seed = 99;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1664525u + 1013904223u;
    float x = static_cast<float>(seed % 800);
    seed = seed * 1664525u + 1013904223u;
    float y = static_cast<float>(seed % 450);
    if (i % 5 == 0) {
      c.Fill(Star(x, y, 9, 3.5f, 4, 0), WithAlpha(kWhite, 0.9f));
    } else {
      c.Fill(Circle(x, y, 2.5f), WithAlpha(kWhite, 0.7f));
    }
  }
  // A ringed planet and a small moon.
  // The ring's far half goes behind the planet and its near half in front.
  Shape ring = Ellipse(590, 150, 132, 30).Outline(12);
  Shape back = ring.Intersect(RoundRect(440, 60, 300, 90, 0)).Rotate(-14, 590, 150);
  Shape front = ring.Intersect(RoundRect(440, 150, 300, 60, 0)).Rotate(-14, 590, 150);
  c.Fill(back, Hex(0xE0B22A));
  Shape planet = Circle(590, 150, 80);
  c.Fill(planet, Linear({0, 70}, {0, 230}, Hex(0xFF8FB8), Hex(0xE85A9A)));
  c.Fill(planet.Intersect(RoundRect(500, 118, 180, 20, 10).Rotate(-14, 590, 150)), Hex(0xFFB3D0));
  c.Fill(front, Hex(0xFFD23F));
  c.Fill(Circle(130, 110, 40), Hex(0xE6E9F5));
  c.Fill(Circle(118, 100, 9), Hex(0xC9CFE4));
  c.Fill(Circle(145, 125, 6), Hex(0xC9CFE4));
  Rocket(c, {320, 270}, 150, 30);
  RoundCorners(c, 36);
  return c;
}

Canvas ThumbRainbow() {
  Canvas c(800, 450);
  Background(c, Linear({0, 0}, {0, 450}, Hex(0x7FD3FF), Hex(0xD6F1FF)));
  const uint32_t bands[] = {0xFF5B5B, 0xFF9F1C, 0xFFD23F, 0x5CD65C, 0x3A8DFF, 0xA05BFF};
  for (int i = 0; i < 6; ++i) {
    c.Fill(Arc(400, 400, 300 - 26.0f * static_cast<float>(i), 27, 180, 180), Hex(bands[i]));
  }
  Shape leftCloud = Cloud(120, 400, 210), rightCloud = Cloud(680, 400, 210);
  c.Fill(leftCloud, kWhite);
  c.Fill(rightCloud, kWhite);
  c.Fill(Ellipse(400, 520, 560, 150), Linear({0, 370}, {0, 450}, Hex(0x8BDA5C), Hex(0x56B83E)));
  // A caterpillar walking along the hill.
  for (int i = 0; i < 5; ++i) {
    float x = 300 + 38.0f * static_cast<float>(i);
    float y = 395 - ((i % 2) ? 10.0f : 0.0f);
    c.Fill(Circle(x, y, 26), i == 4 ? Hex(0x8BE04A) : (i % 2 ? Hex(0x3CCB5A) : Hex(0x56D66B)));
  }
  Point head{470, 370};
  c.Fill(Circle(head.x, head.y, 32), Hex(0x8BE04A));
  c.Fill(Segment({460, 342}, {450, 315}, 6), Hex(0x3CA83A));
  c.Fill(Segment({480, 342}, {492, 317}, 6), Hex(0x3CA83A));
  c.Fill(Circle(450, 314, 7), Hex(0xFF6FA5));
  c.Fill(Circle(493, 316, 7), Hex(0xFF6FA5));
  Face(c, head, 28, Hex(0x2B4A22));
  RoundCorners(c, 36);
  return c;
}

Canvas MusicDisc() {
  Canvas c(500, 500);
  Shape disc = Circle(250, 250, 244);
  c.Fill(disc, Radial({250, 250}, 244, Hex(0x8A4FFF), Hex(0x5B2ED0)));
  for (int i = 0; i < 6; ++i) {
    c.Fill(Ring(250, 250, 130 + 18.0f * static_cast<float>(i), 3), WithAlpha(kWhite, 0.12f));
  }
  // One bright sheen wedge: it shows the disc turning.
  c.Fill(Arc(250, 250, 180, 100, 200, 50), WithAlpha(kWhite, 0.18f), 1, 6);
  c.Fill(Arc(250, 250, 180, 100, 20, 30), WithAlpha(kWhite, 0.1f), 1, 6);
  c.Fill(Circle(250, 250, 100), Radial({230, 220}, 120, Hex(0xFFE27A), Hex(0xFFB21E)));
  const uint32_t dots[] = {0xFF4F9A, 0x3A8DFF, 0x2DBE5A, 0xFF8C32};
  for (int i = 0; i < 4; ++i) {
    float a = static_cast<float>(i) * 1.5708f + 0.6f;
    c.Fill(Star(250 + 70 * std::cos(a), 250 + 70 * std::sin(a), 13, 6, 5, 0).Offset(2),
           Hex(dots[i]));
  }
  c.Fill(Ring(250, 250, 100, 8), WithAlpha(kWhite, 0.35f));
  c.Fill(Ring(250, 250, 40, 6), WithAlpha(Hex(0xFF8C32), 0.5f));
  c.Erase(Circle(250, 250, 14));
  c.Fill(Ring(250, 250, 16, 4), WithAlpha(Darker(Hex(0xFFB21E), 0.3f), 0.6f));
  return c;
}

}  // namespace

std::vector<SpriteJob> PictureSprites() {
  return {
      {"speech_parrot.png", Parrot},     {"video_thumb_1.png", ThumbSea},
      {"video_thumb_2.png", ThumbSpace}, {"video_thumb_3.png", ThumbRainbow},
      {"music_disc.png", MusicDisc},
  };
}

}  // namespace tinyphone::assets
