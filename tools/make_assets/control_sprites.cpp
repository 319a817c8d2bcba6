// Buttons and small controls of the camera, speech, video, music and settings screens. White
// pieces (status light, permission pill) are left white because the scenes tint them.
#include "glyphs.h"
#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

using GlyphMaker = Shape (*)(GlyphBox);

SpriteJob Button(const char* file, int size, uint32_t color, GlyphMaker glyph, float scale) {
  return {file, [=] {
            float s = static_cast<float>(size);
            return RoundButton(size, Hex(color), glyph(GlyphBox{{s / 2, s * 0.48f}, s * scale}));
          }};
}

Canvas Shutter() {
  Canvas c(240, 240);
  // A fat white ring around a bright red-orange centre: the one big button to press.
  Shape ring = Circle(120, 116, 108);
  c.Shadow(ring, 0, 6, 8, Color{0.1f, 0.1f, 0.25f, 0.25f});
  c.Fill(ring, Linear({0, 8}, {0, 224}, Hex(0xFFFFFF), Hex(0xE3E9F2)));
  c.Fill(Circle(120, 116, 84), Hex(0xC9D3E0));
  CandyCircle(c, {120, 114}, 78, Hex(0xFF5B5B));
  return c;
}

Canvas StatusLight() {
  Canvas c(120, 120);
  c.Fill(Circle(60, 60, 58), Radial({60, 60}, 58,
                                    {{0, WithAlpha(kWhite, 0.5f)},
                                     {0.7f, WithAlpha(kWhite, 0.25f)},
                                     {1, WithAlpha(kWhite, 0)}}));
  c.Fill(Circle(60, 60, 38), Radial({52, 50}, 44, kWhite, Hex(0xE8E8E8)));
  c.Fill(Ellipse(50, 46, 13, 8).Rotate(-30, 50, 46), WithAlpha(kWhite, 0.9f));
  return c;
}

Canvas Switch(bool on) {
  Canvas c(200, 110);
  Shape track = RoundRect(6, 8, 188, 92, 46);
  Color color = on ? Hex(0x2DBE5A) : Hex(0xC5CEDA);
  c.Fill(track, Linear({0, 8}, {0, 100}, Darker(color, 0.12f), Lighter(color, 0.1f)));
  // An inner shade at the top: the knob sits in a groove.
  c.Fill(track.Subtract(track.Translate(0, 5)), WithAlpha(Darker(color, 0.3f), 0.5f), 1, 1.5f);
  float x = on ? 146 : 54;
  if (on) {
    c.Fill(CheckGlyph({{62, 54}, 44}), WithAlpha(kWhite, 0.85f));
  }
  Shape knob = Circle(x, 52, 38);
  c.Shadow(knob, 0, 4, 5, Color{0, 0, 0.15f, 0.3f});
  c.Fill(knob, Linear({0, 14}, {0, 90}, Hex(0xFFFFFF), Hex(0xEEF1F6)));
  return c;
}

Canvas PermissionPill() {
  Canvas c(300, 110);
  Shape pill = RoundRect(6, 6, 288, 92, 46);
  c.Shadow(pill, 0, 4, 4, Color{0, 0, 0.15f, 0.25f});
  c.Fill(pill, kWhite);
  // A faint lower band keeps the candy depth after tinting.
  c.Fill(pill.Subtract(pill.Translate(0, -6)), Hex(0xDADADA));
  c.Fill(pill.Offset(-10).Intersect(RoundRect(20, 14, 260, 28, 14)), WithAlpha(kWhite, 0.6f));
  return c;
}

}  // namespace

std::vector<SpriteJob> ControlSprites() {
  return {
      {"btn_shutter.png", Shutter},
      Button("btn_switch_camera.png", 160, 0x3A8DFF, SwitchCameraGlyph, 0.56f),
      {"status_light.png", StatusLight},
      Button("btn_play.png", 200, 0x2DBE5A, PlayGlyph, 0.5f),
      Button("btn_listen.png", 160, 0x3A8DFF, MicrophoneGlyph, 0.6f),
      Button("btn_pause.png", 200, 0xFFAA12, PauseGlyph, 0.48f),
      Button("btn_retry.png", 200, 0x3A8DFF, RetryGlyph, 0.52f),
      Button("btn_prev.png", 160, 0x5C6BFF, PreviousGlyph, 0.52f),
      Button("btn_next.png", 160, 0x5C6BFF, NextGlyph, 0.52f),
      Button("btn_mute.png", 160, 0xFF8C32, SpeakerMutedGlyph, 0.56f),
      Button("btn_unmute.png", 160, 0xFF8C32, SpeakerGlyph, 0.56f),
      Button("btn_repeat.png", 160, 0x1FC6B4, RepeatGlyph, 0.52f),
      {"switch_off.png", [] { return Switch(false); }},
      {"switch_on.png", [] { return Switch(true); }},
      {"btn_permission.png", PermissionPill},
  };
}

}  // namespace tinyphone::assets
