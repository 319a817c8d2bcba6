// The larger pictures of the speech and music screens: the parrot that repeats what it hears
// with the halo that shows what it is doing, and the spinning music disc (the video pages show
// stills of their own videos).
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

// The speech screen's status halo behind the parrot: white, so that the scene's tint is the
// colour a child sees (green listening, red talking, yellow playing back, white stopped).
Canvas SpeechHalo() {
  Canvas c(800, 800);
  c.Fill(Circle(400, 400, 398), Radial({400, 400}, 398,
                                       {{0, WithAlpha(kWhite, 0.35f)},
                                        {0.8f, WithAlpha(kWhite, 0.45f)},
                                        {0.86f, WithAlpha(kWhite, 0.45f)},
                                        {1, WithAlpha(kWhite, 0)}}));
  c.Fill(Ring(400, 400, 326, 34), kWhite);
  // A soft shine on the upper left keeps it a round light rather than a flat disc.
  c.Fill(Arc(400, 400, 290, 20, 200, 60), WithAlpha(kWhite, 0.7f));
  return c;
}

// The disc stands still under its label, as a record's grooves and the light on them seem to:
// only the label with its stars turns, a sixth of the disc's pixels to turn.
Canvas MusicDisc() {
  Canvas c(500, 500);
  Shape disc = Circle(250, 250, 244);
  c.Fill(disc, Radial({250, 250}, 244, Hex(0x8A4FFF), Hex(0x5B2ED0)));
  for (int i = 0; i < 6; ++i) {
    c.Fill(Ring(250, 250, 130 + 18.0f * static_cast<float>(i), 3), WithAlpha(kWhite, 0.12f));
  }
  c.Fill(Arc(250, 250, 180, 100, 200, 50), WithAlpha(kWhite, 0.18f), 1, 6);
  c.Fill(Arc(250, 250, 180, 100, 20, 30), WithAlpha(kWhite, 0.1f), 1, 6);
  c.Erase(Circle(250, 250, 14));
  return c;
}

// The label, drawn over the disc's middle: 216 of the disc's 500 across.
Canvas MusicDiscLabel() {
  Canvas c(216, 216);
  constexpr float m = 108;
  c.Fill(Circle(m, m, 100), Radial({m - 20, m - 30}, 120, Hex(0xFFE27A), Hex(0xFFB21E)));
  const uint32_t dots[] = {0xFF4F9A, 0x3A8DFF, 0x2DBE5A, 0xFF8C32};
  for (int i = 0; i < 4; ++i) {
    float a = static_cast<float>(i) * 1.5708f + 0.6f;
    c.Fill(Star(m + 70 * std::cos(a), m + 70 * std::sin(a), 13, 6, 5, 0).Offset(2), Hex(dots[i]));
  }
  c.Fill(Ring(m, m, 100, 8), WithAlpha(kWhite, 0.35f));
  c.Fill(Ring(m, m, 40, 6), WithAlpha(Hex(0xFF8C32), 0.5f));
  c.Erase(Circle(m, m, 14));
  c.Fill(Ring(m, m, 16, 4), WithAlpha(Darker(Hex(0xFFB21E), 0.3f), 0.6f));
  return c;
}

}  // namespace

std::vector<SpriteJob> PictureSprites() {
  return {
      {"speech_parrot.png", Parrot},
      {"speech_halo.png", SpeechHalo},
      {"music_disc.png", MusicDisc},
      {"music_disc_label.png", MusicDiscLabel},
  };
}

}  // namespace tinyphone::assets
