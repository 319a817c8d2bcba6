// A line or paragraph of text laid out in its object's rect. SetText traces changes so that
// headless runs show what the child would read on screen.
#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"

namespace ui {

// Where the text sits in its rect: top row, or centred vertically.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right };

class Text : public engine::Component {
 public:
  // The most a label shows, in bytes: laying out text costs more than its length, so a longer
  // one is refused in a scene and cut where it is drawn.
  static constexpr size_t kMaxLength = 4096;
  // The largest font size and outline a scene may ask for, in canvas units (a fifth of the
  // screen's height): glyphs, their outlines and the texture of a wrapped text grow with the
  // square of the size, and one a hundred times larger takes gigabytes and seconds a frame.
  static constexpr float kMaxFontSize = 400;

  std::string text;
  float fontSize = 40;  // canvas units
  Color color = Color::Black;
  TextAlignment alignment = TextAlignment::Center;
  bool bold = false;
  // With a maximum above 0 the text takes the largest size from minSize to maxSize at which
  // it fits its box on one line (fontSize is then unused), and wraps at minSize when even
  // that is too wide: for texts that come from outside (dates in every culture, ad texts).
  float minSize = 0;
  float maxSize = 0;
  // An outline of this width (canvas units) round every glyph keeps light text readable over
  // a busy picture; 0 draws none.
  float outlineWidth = 0;
  Color outlineColor{0.05f, 0.16f, 0.3f, 0.85f};

  // Writes "text OBJECT TEXT" to the trace when the text changes.
  void SetText(std::string value);

 protected:
  bool WantsFrame() const override { return false; }
};

}  // namespace ui
