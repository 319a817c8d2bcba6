// Routes a pointer (mouse or finger) and typed text to the widgets: an open dropdown list takes
// the next press, a press on a slider drags it until release, a press on an input field
// focuses it, a press on a page scroller's pages becomes a swipe once it moves (else a tap on
// release), and every other press clicks the topmost button.
#pragma once

#include <string_view>

#include "platform/engine/handle.h"
#include "platform/engine/world.h"
#include "platform/ui/geometry.h"
#include "platform/ui/page_scroller.h"
#include "platform/ui/slider.h"

namespace ui {

class PointerInput {
 public:
  explicit PointerInput(engine::World& world) : world_(world) {}

  // Returns whether a widget or a button took the press.
  bool Down(Vec2 canvasPoint);
  void Move(Vec2 canvasPoint);
  void Up(Vec2 canvasPoint);

  // Typed text and editing keys go to the focused input field, if any.
  void Text(std::string_view utf8);
  void Backspace();
  void Submit();
  // Whether the window should collect typed text now.
  static bool WantsText();

 private:
  engine::World& world_;
  // How far a press on a scroller's pages travels before it is a swipe, not a tap.
  static constexpr float kSwipeStart = 24;

  engine::Handle<Slider> dragged_;
  engine::Handle<PageScroller> swiped_;
  Vec2 pressPoint_;
  bool swiping_ = false;
};

}  // namespace ui
