// The thick white symbols shared by icons and buttons. Each is designed in a 100-unit box
// around its centre and drawn at any size, so an icon and a button show the same symbol.
#pragma once

#include "shape.h"

namespace tinyphone::assets {

struct GlyphBox {
  Point centre;
  float size = 100;  // pixels the 100-unit design box covers
};

Shape CameraGlyph(GlyphBox box);
Shape MicrophoneGlyph(GlyphBox box);
Shape ScreenPlayGlyph(GlyphBox box);
Shape GamepadGlyph(GlyphBox box);
Shape NotesGlyph(GlyphBox box);
Shape GearGlyph(GlyphBox box);
Shape ThreeDotsGlyph(GlyphBox box);
Shape NineDotsGlyph(GlyphBox box);
Shape HouseGlyph(GlyphBox box);
Shape PowerGlyph(GlyphBox box);
Shape CheckGlyph(GlyphBox box);
Shape CrossGlyph(GlyphBox box);
Shape LeftArrowGlyph(GlyphBox box);
Shape RightArrowGlyph(GlyphBox box);
Shape PlayGlyph(GlyphBox box);
Shape PauseGlyph(GlyphBox box);
Shape RetryGlyph(GlyphBox box);
Shape PreviousGlyph(GlyphBox box);
Shape NextGlyph(GlyphBox box);
Shape SpeakerGlyph(GlyphBox box);
Shape SpeakerMutedGlyph(GlyphBox box);
Shape RepeatGlyph(GlyphBox box);
Shape SwitchCameraGlyph(GlyphBox box);
Shape NoteGlyph(GlyphBox box);

}  // namespace tinyphone::assets
