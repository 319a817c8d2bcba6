// The shared look of Tinyphone's artwork: candy buttons, icon tiles, clouds, smiling faces
// and the logo. Every picture builds on these so the whole set reads as one family.
#pragma once

#include "canvas.h"
#include "color.h"
#include "shape.h"

namespace tinyphone::assets {

// Soft shadow, top-lit gradient body and a gloss highlight, as on a sweet.
void CandyCircle(Canvas& canvas, Point centre, float radius, Color color);
// Same finish for any outline; the gloss follows the shape's top.
void CandyShape(Canvas& canvas, const Shape& shape, Color color, float shadowDrop);
// A white symbol with a faint darker shadow so it lifts off its colour.
void WhiteGlyph(Canvas& canvas, const Shape& glyph, Color under, float drop);

// A rounded-square app tile of one colour with a white symbol.
Canvas IconTile(int size, Color color, const Shape& glyph);
// A round candy button filling the canvas with a white symbol.
Canvas RoundButton(int size, Color color, const Shape& glyph);

// Puffy cloud of overlapping circles, width w, baseline at cy.
Shape Cloud(float cx, float cy, float w);
// Eyes, rosy cheeks and a smile on a face of radius r (or a frown when sad).
void Face(Canvas& canvas, Point centre, float r, Color ink, bool sad = false);

// Clears everything outside a rounded rectangle covering the canvas (for picture cards).
void RoundCorners(Canvas& canvas, float radius);
// Fills the whole canvas with a paint (picture backgrounds).
void Background(Canvas& canvas, const Paint& paint);

// The app's own mark: a chubby smiling toy phone on a sunny disc.
Canvas Logo(int size);

}  // namespace tinyphone::assets
