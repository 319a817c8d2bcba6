// A one-line title (a track's name) that scrolls sideways, round and round, when it is wider
// than its box, and sits centred when it fits. ChangeText starts the scroll again from the
// beginning, after a short hold, so a new name is first read from its start.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"

namespace ui {

class ScrollingTitle : public engine::Component {
 public:
  std::string text;
  float fontSize = 48;  // canvas units
  Color color = Color::Black;
  bool bold = true;
  float speed = 90;          // canvas units a second
  float gap = 160;           // between the text's end and its next start while it goes round
  float holdSeconds = 1.2f;  // still at the start before it moves

  // Restarts the scroll; writes "text OBJECT TEXT" to the trace when the text changes.
  void ChangeText(std::string value);

  // How far left of the box's left edge the text starts, for a text `textWidth` wide in a box
  // `boxWidth` wide (canvas units): negative (centred) when it fits, else running from 0 up
  // to just under textWidth + gap and round again.
  // What it is drawn with: the last call also tells whether the text is seen moving.
  float Offset(float textWidth, float boxWidth) const;
  double elapsed() const { return elapsed_; }

 protected:
  void OnFrame() override;
  // Still while it holds at the start or fits its box (as last drawn); every frame it moves.
  double NextFrameIn() const override;

 private:
  double elapsed_ = 0;         // real seconds since the text was set
  mutable bool fits_ = false;  // when last drawn; until then it may move
};

}  // namespace ui
