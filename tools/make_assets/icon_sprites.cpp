// The 256-pixel app icons: one colour per app so a child can find it by colour alone, with
// the same white symbols the buttons use.
#include "glyphs.h"
#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

using GlyphMaker = Shape (*)(GlyphBox);

SpriteJob Icon(const char* file, uint32_t color, GlyphMaker glyph, float size = 132) {
  return {file, [color, glyph, size] {
            return IconTile(256, Hex(color), glyph(GlyphBox{{128, 120}, size}));
          }};
}

}  // namespace

std::vector<SpriteJob> IconSprites() {
  return {
      Icon("icon_camera.png", 0x3A8DFF, CameraGlyph),
      Icon("icon_speech.png", 0xFF8C32, MicrophoneGlyph, 136),
      Icon("icon_video.png", 0xA05BFF, ScreenPlayGlyph),
      Icon("icon_games.png", 0xFFAA12, GamepadGlyph),
      Icon("icon_music.png", 0xFF4F9A, NotesGlyph, 128),
      Icon("icon_settings.png", 0x5C6BFF, GearGlyph, 128),
      Icon("icon_menu.png", 0x1FC6B4, ThreeDotsGlyph, 128),
      Icon("icon_apps.png", 0x00B2F0, NineDotsGlyph, 124),
      Icon("icon_home.png", 0x7ACC3A, HouseGlyph),
      Icon("icon_exit.png", 0xFF6A5B, PowerGlyph, 124),
      Icon("icon_yes.png", 0x2DBE5A, CheckGlyph, 128),
      Icon("icon_no.png", 0xF2434D, CrossGlyph, 124),
      Icon("icon_back.png", 0xE864D0, LeftArrowGlyph, 124),
  };
}

}  // namespace tinyphone::assets
