// Covers for the games shelf: four made-up games (a car race, a jigsaw, a bunny hunting
// carrots, a shape sorter), each a rounded card with one big clear subject.
#include <cmath>

#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

// Shared by the four covers so that their cards match. Each cover calls RoundCorners last, because
// the backgrounds, hills and road run to or past the canvas edge and have to be cut along with
// everything else.
constexpr float kCorner = 60;

// The point is the middle of the body and s is half its length, so the whole car scales from s.
// RaceCover passes (330, 400) and 150: the body spans x 180 to 480 and the wheels reach down to y
// 488.5, just above the lane dashes at 492.
void Car(Canvas& c, Point at, float s, Color color) {
  Shape body = RoundRect(at.x - s, at.y - s * 0.3f, s * 2, s * 0.6f, s * 0.28f);
  Shape cabin = RoundRect(at.x - s * 0.55f, at.y - s * 0.75f, s * 1.1f, s * 0.6f, s * 0.26f);
  // Body and cabin are joined first so that they are painted as one outline, with no seam where
  // they overlap.
  CandyShape(c, body.Union(cabin), color, s * 0.05f);
  c.Fill(RoundRect(at.x - s * 0.42f, at.y - s * 0.64f, s * 0.38f, s * 0.36f, s * 0.1f),
         Hex(0xCDEEFF));
  c.Fill(RoundRect(at.x + s * 0.06f, at.y - s * 0.64f, s * 0.38f, s * 0.36f, s * 0.1f),
         Hex(0xCDEEFF));
  c.Fill(Circle(at.x + s * 0.9f, at.y - s * 0.08f, s * 0.1f), Hex(0xFFF2A0));
  for (float dx : {-0.55f, 0.55f}) {
    c.Fill(Circle(at.x + dx * s, at.y + s * 0.32f, s * 0.27f), Hex(0x33334D));
    c.Fill(Circle(at.x + dx * s, at.y + s * 0.32f, s * 0.12f), Hex(0xD6DEEA));
  }
}

Canvas RaceCover() {
  Canvas c(600, 600);
  Background(c, Linear({0, 0}, {0, 600}, Hex(0x6EC8FF), Hex(0xCDEFFF)));
  c.Fill(Cloud(140, 150, 180), kWhite);
  c.Fill(Cloud(470, 110, 140), kWhite);
  c.Fill(Ellipse(120, 470, 320, 150), Hex(0x7BD65C));
  c.Fill(Ellipse(520, 460, 300, 130), Hex(0x62C94A));
  // The road starts 10 pixels left of the canvas and ends 10 past the right edge, so neither end
  // shows.
  c.Fill(RoundRect(-10, 400, 620, 220, 0), Hex(0x8E96AA));
  for (int i = 0; i < 5; ++i) {
    // The dashes are 80 wide and 130 apart. The fifth runs from 540 to 620 and is cut by the
    // canvas edge, so the road seems to go on.
    c.Fill(RoundRect(20 + 130.0f * static_cast<float>(i), 492, 80, 14, 7), kWhite);
  }
  // Speed lines behind the car.
  for (int i = 0; i < 3; ++i) {
    float y = 330 + 34.0f * static_cast<float>(i);
    c.Fill(Segment({60, y}, {150 - 20.0f * static_cast<float>(i), y}, 12), WithAlpha(kWhite, 0.8f));
  }
  Car(c, {330, 400}, 150, Hex(0xFF5B5B));
  c.Fill(Star(470, 250, 34, 15, 5, 10).Offset(5), Hex(0xFFD23F));
  RoundCorners(c, kCorner);
  return c;
}

// One jigsaw piece: a rounded square with a knob out on the right and a notch in the top.
Shape Piece(float x, float y, float s, bool knobRight, bool notchTop) {
  Shape piece = RoundRect(x, y, s, s, s * 0.12f);
  // The knob's centre lies 0.08 s outside the edge and its radius is 0.17 s, so it sticks out 0.25
  // s, or 47.5 pixels for a 190-pixel piece. That is more than the 20-pixel gap PuzzleCover leaves
  // between columns.
  if (knobRight) piece = piece.Union(Circle(x + s * 1.08f, y + s * 0.5f, s * 0.17f));
  // The notch centre sits 0.05 s above the top edge, so the 0.19 s circle bites 0.14 s into the
  // piece, about 27 pixels at s = 190.
  if (notchTop) piece = piece.Subtract(Circle(x + s * 0.5f, y - s * 0.05f, s * 0.19f));
  return piece;
}

Canvas PuzzleCover() {
  Canvas c(600, 600);
  Background(c, Linear({0, 0}, {600, 600}, Hex(0xFFF1C9), Hex(0xFFD9E6)));
  const float s = 190;
  CandyShape(c, Piece(100, 120, s, true, false), Hex(0x3A8DFF), 6);
  CandyShape(c, Piece(310, 120, s, false, false), Hex(0xFFC83D), 6);
  CandyShape(c, Piece(100, 330, s, true, true), Hex(0x2DBE5A), 6);
  // The last piece floats in, tilted, about to be placed.
  CandyShape(c, Piece(340, 350, s, false, true).Rotate(14, 435, 445), Hex(0xFF6FA5), 10);
  // This is the middle of the first piece: 100 + 95 across and 120 + 95 down. Move the two
  // together.
  Face(c, {195, 215}, 55, Hex(0x1F3F7A));
  RoundCorners(c, kCorner);
  return c;
}

// The point is the crown, where leaves and root meet. Both parts turn about it, so they stay
// joined at whatever tilt is given.
void Carrot(Canvas& c, Point at, float s, float tilt) {
  Shape root = Polygon({{at.x - s * 0.22f, at.y}, {at.x + s * 0.22f, at.y}, {at.x, at.y + s}})
                   .Offset(s * 0.08f)
                   .Rotate(tilt, at.x, at.y);
  // Each leaf is first splayed 20 degrees to its own side, and the joined pair then takes the
  // carrot's tilt.
  Shape leaves = Ellipse(at.x - s * 0.12f, at.y - s * 0.22f, s * 0.08f, s * 0.22f)
                     .Rotate(-20, at.x, at.y)
                     .Union(Ellipse(at.x + s * 0.12f, at.y - s * 0.22f, s * 0.08f, s * 0.22f)
                                .Rotate(20, at.x, at.y))
                     .Rotate(tilt, at.x, at.y);
  c.Fill(leaves, Hex(0x3CCB5A));
  // The root is painted after the leaves so that it covers their base. The gradient's end points
  // are not tilted with it: they stay vertical on the canvas.
  c.Fill(root, Linear({0, at.y}, {0, at.y + s}, Hex(0xFFA23D), Hex(0xFF7A1F)));
}

Canvas BunnyCover() {
  Canvas c(600, 600);
  Background(c, Linear({0, 0}, {0, 600}, Hex(0xB8EFA8), Hex(0x7BD65C)));
  c.Fill(Ellipse(300, 640, 420, 190), Hex(0x5CC84A));
  Color fur = Hex(0xFFFFFF);
  Color inner = Hex(0xFFB3CF);
  // Ears, head and body.
  for (float side : {-1.0f, 1.0f}) {
    // The pivot at y 230 is near the ear's foot, so the tips swing and the feet stay put. The feet
    // end near y 250, behind the head, which is drawn later.
    Shape ear = Ellipse(300 + side * 58, 150, 36, 100).Rotate(side * 12, 300 + side * 58, 230);
    c.Fill(ear, fur);
    c.Fill(ear.Offset(-14), inner);
  }
  // The body goes in before the head so that the head's shadow falls on it.
  c.Fill(Ellipse(300, 450, 130, 110), fur);
  Shape head = Circle(300, 310, 110);
  c.Shadow(head, 0, 6, 8, Color{0, 0.2f, 0, 0.2f});
  c.Fill(head, Radial({280, 280}, 140, Hex(0xFFFFFF), Hex(0xEDEFF5)));
  Face(c, {300, 310}, 95, Hex(0x3A3050));
  c.Fill(Ellipse(300, 332, 12, 9), Hex(0xFF7B9C));
  Carrot(c, {110, 420}, 110, -25);
  Carrot(c, {490, 410}, 110, 25);
  Carrot(c, {470, 110}, 70, 40);
  RoundCorners(c, kCorner);
  return c;
}

Canvas ShapesCover() {
  Canvas c(600, 600);
  Background(c, Linear({0, 0}, {0, 600}, Hex(0xD9CCFF), Hex(0xB9A6FF)));
  // A wooden board with four holes and the matching shapes hopping in.
  Shape board = RoundRect(70, 300, 460, 220, 50);
  c.Shadow(board, 0, 10, 12, Color{0.2f, 0.1f, 0.3f, 0.3f});
  c.Fill(board, Linear({0, 300}, {0, 520}, Hex(0xF2C28A), Hex(0xD99A5B)));
  Color hole = Hex(0x9A6434);
  c.Fill(Circle(150, 410, 42), hole);
  c.Fill(Polygon({{250, 368}, {292, 446}, {208, 446}}).Offset(5), hole);
  c.Fill(RoundRect(312, 370, 80, 80, 14), hole);
  c.Fill(Star(460, 414, 48, 21, 5, 0).Offset(4), hole);
  CandyShape(c, Circle(170, 200, 62), Hex(0xFF5B5B), 8);
  // The turn is about the square's own centre, 360 + 60 and 110 + 60, so it tilts without moving.
  CandyShape(c, RoundRect(360, 110, 120, 120, 22).Rotate(-12, 420, 170), Hex(0x3A8DFF), 8);
  CandyShape(c, Star(300, 120, 62, 28, 5, 12).Offset(6), Hex(0xFFC83D), 8);
  RoundCorners(c, kCorner);
  return c;
}

}  // namespace

// The rows hold the functions, not pictures: a cover is drawn only when its job's make is called.
std::vector<SpriteJob> GameCoverSprites() {
  return {
      {"game_1.png", RaceCover},
      {"game_2.png", PuzzleCover},
      {"game_3.png", BunnyCover},
      {"game_4.png", ShapesCover},
  };
}

}  // namespace tinyphone::assets
