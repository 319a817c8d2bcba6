// Symbol outlines in design units: every coordinate below is in a 100-unit box centred on 0,
// mapped to pixels at the end, which keeps the numbers readable and the strokes uniformly fat.
#include "glyphs.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace tinyphone::assets {
namespace {

constexpr float kStroke = 14;  // the common line weight, in design units

// Builds a glyph in design units and maps it into the pixel box at the end.
Shape Place(const Shape& design, GlyphBox box) {
  // A 132-pixel box gives 1.32, so a 14-unit stroke comes out about 18.5 pixels wide.
  float k = box.size / 100.0f;
  // Scaling has to come first, while the design is still centred on 0. The other way round it
  // would scale the centre as well: 128 at 1.32 would land near 169.
  return design.Scale(k, 0, 0).Translate(box.centre.x, box.centre.y);
}

Shape Rect(float left, float top, float width, float height, float radius) {
  return RoundRect(left, top, width, height, radius);
}

// A fat triangular arrow head at the end of an arc, pointing along the direction of travel.
Shape ArcHead(float cx, float cy, float radius, float atDegrees, bool clockwise, float size) {
  // Angles start at the right and grow clockwise on screen, because y points down: 90 is the
  // bottom and 270 the top.
  float a = atDegrees * std::numbers::pi_v<float> / 180.0f;
  Point tip{cx + radius * std::cos(a), cy + radius * std::sin(a)};
  float tx = -std::sin(a), ty = std::cos(a);  // clockwise tangent on screen
  if (!clockwise) tx = -tx, ty = -ty;
  float nx = std::cos(a), ny = std::sin(a);
  // The point named tip is where the head sits on the arc, not its sharp end. The front lies 0.9
  // of the size ahead along the tangent and the two rear corners 0.2 behind. For size 16 that is
  // 14.4 ahead, 3.2 behind and 32 across, before the offset.
  Point front{tip.x + tx * size * 0.9f, tip.y + ty * size * 0.9f};
  Point outer{tip.x + nx * size - tx * size * 0.2f, tip.y + ny * size - ty * size * 0.2f};
  Point inner{tip.x - nx * size - tx * size * 0.2f, tip.y - ny * size - ty * size * 0.2f};
  return Polygon({front, outer, inner}).Offset(2);
}

// Shared by the camera and switch-camera glyphs. The main box runs from y -24 to 40, so its middle
// is y 8, which is where both glyphs centre what they cut out. The top bump reaches 10 units into
// the box so that no gap shows.
Shape CameraBody() {
  return Rect(-46, -24, 92, 64, 16).Union(Rect(-20, -38, 40, 24, 8));
}

Shape Triangle(Point a, Point b, Point c, float round) {
  return Polygon({a, b, c}).Offset(round);
}

}  // namespace

Shape CameraGlyph(GlyphBox box) {
  // The order matters: the hole of radius 22 is cut first and the dot of 13 put back inside it,
  // leaving a ring-shaped gap 9 wide. Cutting last would remove the dot too.
  Shape s =
      CameraBody().Subtract(Circle(0, 8, 22)).Union(Circle(0, 8, 13)).Subtract(Circle(32, -12, 5));
  return Place(s, box);
}

Shape MicrophoneGlyph(GlyphBox box) {
  Shape head = Rect(-14, -46, 28, 54, 14);
  // A sweep from 0 to 180 is the lower half of the circle. Its lowest point is at -6 + 26 = 20,
  // exactly where the stand begins.
  Shape cradle = Arc(0, -6, 26, 8, 0, 180);
  Shape stand = Segment({0, 20}, {0, 36}, 8).Union(Segment({-14, 38}, {14, 38}, 8));
  // The first two arcs are centred on 0 degrees and the other two on 180, so the left waves mirror
  // the right ones.
  Shape waves = Arc(0, -12, 40, 7, -38, 76)
                    .Union(Arc(0, -12, 52, 7, -34, 68))
                    .Union(Arc(0, -12, 40, 7, 142, 76))
                    .Union(Arc(0, -12, 52, 7, 146, 68));
  // The outer waves reach 52 + 3.5 = 55.5 units sideways, past the 50-unit half box. The extra 0.9
  // brings them to just under 50.
  return Place(head.Union(cradle).Union(stand).Union(waves).Scale(0.9f, 0, 0), box);
}

Shape ScreenPlayGlyph(GlyphBox box) {
  Shape screen = Rect(-46, -36, 92, 66, 14).Subtract(Rect(-36, -26, 72, 46, 6));
  Shape stand = Segment({-18, 44}, {18, 44}, 9);
  Shape play = Triangle({-9, -15}, {-9, 9}, {13, -3}, 3);
  return Place(screen.Union(stand).Union(play), box);
}

Shape GamepadGlyph(GlyphBox box) {
  Shape body = Rect(-46, -24, 92, 44, 22).Union(Circle(-28, 10, 20)).Union(Circle(28, 10, 20));
  // Both bars of the cross are centred on (-23, -1.5), hence the half units. Move them together.
  Shape dpad = Rect(-36, -6, 26, 9, 3).Union(Rect(-27.5f, -14.5f, 9, 26, 3));
  Shape buttons = Circle(20, -6, 6).Union(Circle(32, 4, 6));
  return Place(body.Subtract(dpad).Subtract(buttons), box);
}

Shape NotesGlyph(GlyphBox box) {
  Shape heads = Ellipse(-24, 30, 14, 10)
                    .Rotate(-20, -24, 30)
                    .Union(Ellipse(24, 20, 14, 10).Rotate(-20, 24, 20));
  Shape stems = Segment({-13, 28}, {-13, -28}, 8).Union(Segment({35, 18}, {35, -40}, 8));
  Shape beam = Polygon({{-17, -36}, {39, -48}, {39, -32}, {-17, -20}}).Offset(1);
  return Place(heads.Union(stems).Union(beam), box);
}

Shape NoteGlyph(GlyphBox box) {
  Shape head = Ellipse(-8, 28, 17, 13).Rotate(-20, -8, 28);
  Shape stem = Segment({6, 24}, {6, -40}, 9);
  Shape flag = Arc(30, -22, 22, 9, 200, 110).Intersect(Rect(4, -48, 50, 60, 0));
  return Place(head.Union(stem).Union(flag), box);
}

Shape GearGlyph(GlyphBox box) {
  Shape gear = Circle(0, 0, 32);
  for (int i = 0; i < 8; ++i) {
    // A tooth spans y -46 to -22 and the disc has radius 32, so the tooth's foot is buried 10
    // units deep and stays joined to the disc. Eight steps of 45 degrees close the circle.
    gear = gear.Union(Rect(-9, -46, 18, 24, 5).Rotate(static_cast<float>(i) * 45.0f, 0, 0));
  }
  return Place(gear.Subtract(Circle(0, 0, 13)), box);
}

Shape ThreeDotsGlyph(GlyphBox box) {
  return Place(Circle(-30, 0, 11).Union(Circle(0, 0, 11)).Union(Circle(30, 0, 11)), box);
}

Shape NineDotsGlyph(GlyphBox box) {
  Shape dots = Empty();
  for (int row = -1; row <= 1; ++row) {
    for (int col = -1; col <= 1; ++col) {
      // Squares of 22 on a 32-unit pitch leave gaps of 10 and fill -43 to 43 both ways.
      dots = dots.Union(
          Rect(static_cast<float>(col) * 32 - 11, static_cast<float>(row) * 32 - 11, 22, 22, 8));
    }
  }
  return Place(dots, box);
}

Shape HouseGlyph(GlyphBox box) {
  Shape roof = Triangle({-44, -2}, {0, -40}, {44, -2}, 5);
  Shape chimney = Rect(20, -38, 13, 26, 3);
  Shape body = Rect(-32, -10, 64, 52, 7);
  Shape door = Rect(-10, 12, 20, 30, 9);
  // The door is cut after the parts are joined. It ends at y 42, level with the foot of the body.
  return Place(roof.Union(chimney).Union(body).Subtract(door), box);
}

Shape PowerGlyph(GlyphBox box) {
  // The ring starts at -55 and sweeps 290 degrees to 235. That leaves a 70-degree gap centred on
  // the top, where the bar passes through.
  Shape ring = Arc(0, 5, 34, kStroke, -55, 290);
  Shape bar = Segment({0, -42}, {0, -2}, kStroke);
  return Place(ring.Union(bar), box);
}

Shape CheckGlyph(GlyphBox box) {
  return Place(Polyline({{-32, 2}, {-10, 24}, {32, -22}}, kStroke + 2), box);
}

Shape CrossGlyph(GlyphBox box) {
  return Place(
      Segment({-26, -26}, {26, 26}, kStroke + 2).Union(Segment({-26, 26}, {26, -26}, kStroke + 2)),
      box);
}

Shape LeftArrowGlyph(GlyphBox box) {
  Shape head = Polyline({{-2, -30}, {-32, 0}, {-2, 30}}, kStroke + 2);
  Shape shaft = Segment({-30, 0}, {32, 0}, kStroke + 2);
  return Place(head.Union(shaft), box);
}

Shape RightArrowGlyph(GlyphBox box) {
  Shape head = Polyline({{2, -30}, {32, 0}, {2, 30}}, kStroke + 2);
  Shape shaft = Segment({30, 0}, {-32, 0}, kStroke + 2);
  return Place(head.Union(shaft), box);
}

Shape PlayGlyph(GlyphBox box) {
  // The triangle runs from -20 to 30 instead of evenly about 0. This puts its centre of area, at
  // about -3, close to the middle of the box.
  return Place(Triangle({-20, -30}, {-20, 30}, {30, 0}, 7), box);
}

Shape PauseGlyph(GlyphBox box) {
  return Place(Rect(-28, -34, 20, 68, 7).Union(Rect(8, -34, 20, 68, 7)), box);
}

Shape RetryGlyph(GlyphBox box) {
  Shape loop = Arc(0, 2, 30, kStroke, -40, 290);
  // The loop runs from -40 to 250 degrees. The head sits at its starting end and points
  // anticlockwise, back into the open gap.
  Shape head = ArcHead(0, 2, 30, -45, false, 16);
  return Place(loop.Union(head), box);
}

Shape PreviousGlyph(GlyphBox box) {
  Shape bar = Rect(-36, -28, 13, 56, 5);
  Shape left = Triangle({-16, 0}, {8, -24}, {8, 24}, 5);
  Shape right = Triangle({8, 0}, {32, -24}, {32, 24}, 5);
  return Place(bar.Union(left).Union(right), box);
}

// The mirror image of PreviousGlyph, with each x negated. Change both together to keep them a
// pair.
Shape NextGlyph(GlyphBox box) {
  Shape bar = Rect(23, -28, 13, 56, 5);
  Shape right = Triangle({16, 0}, {-8, -24}, {-8, 24}, 5);
  Shape left = Triangle({-8, 0}, {-32, -24}, {-32, 24}, 5);
  return Place(bar.Union(left).Union(right), box);
}

namespace {

// Used by the plain and the muted speaker, so a change here alters both buttons.
Shape SpeakerBody() {
  return Polygon({{-42, -13}, {-24, -13}, {-2, -33}, {-2, 33}, {-24, 13}, {-42, 13}}).Offset(4);
}

}  // namespace

Shape SpeakerGlyph(GlyphBox box) {
  Shape waves = Arc(2, 0, 20, 9, -45, 90).Union(Arc(2, 0, 36, 9, -48, 96));
  return Place(SpeakerBody().Translate(4, 0).Union(waves.Translate(4, 0)), box);
}

Shape SpeakerMutedGlyph(GlyphBox box) {
  // The cross is centred on y -1 as written; the shift by 1 below lines it up with the speaker's
  // axis.
  Shape cross = Segment({14, -14}, {40, 12}, 10).Union(Segment({14, 12}, {40, -14}, 10));
  return Place(SpeakerBody().Union(cross.Translate(0, 1)), box);
}

Shape RepeatGlyph(GlyphBox box) {
  Shape top = Arc(0, 0, 30, 12, 195, 120).Union(ArcHead(0, 0, 30, 318, true, 15));
  // The same arc and head as the top one, turned by 180 degrees (195 to 15, 318 to 138), so the
  // two arrows chase each other. Each head sits 3 degrees past the end of its arc.
  Shape bottom = Arc(0, 0, 30, 12, 15, 120).Union(ArcHead(0, 0, 30, 138, true, 15));
  return Place(top.Union(bottom), box);
}

Shape SwitchCameraGlyph(GlyphBox box) {
  Shape arrows = Arc(0, 8, 17, 7, 200, 120)
                     .Union(ArcHead(0, 8, 17, 322, true, 8))
                     .Union(Arc(0, 8, 17, 7, 20, 120))
                     .Union(ArcHead(0, 8, 17, 142, true, 8));
  // The arrows circle the body's middle and are cut out of it, so the background shows through
  // them.
  return Place(CameraBody().Subtract(arrows), box);
}

}  // namespace tinyphone::assets
