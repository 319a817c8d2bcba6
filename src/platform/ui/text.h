// A line or paragraph of text laid out in its object's rect. SetText traces changes so that
// headless runs show what the child would read on screen.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"

namespace ui {

// Where the text sits in its rect: top row, or centred vertically.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right };

class Text : public engine::Component {
 public:
  std::string text;
  float fontSize = 40;  // canvas units
  Color color = Color::Black;
  TextAlignment alignment = TextAlignment::Center;
  bool bold = false;

  // Writes "text OBJECT TEXT" to the trace when the text changes.
  void SetText(std::string value);

 protected:
  bool WantsFrame() const override { return false; }
};

}  // namespace ui
