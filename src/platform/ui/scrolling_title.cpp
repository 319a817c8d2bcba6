#include "platform/ui/scrolling_title.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace ui {

void ScrollingTitle::ChangeText(std::string value) {
  elapsed_ = 0;
  fits_ = false;  // until it is drawn again
  if (value == text) return;
  text = std::move(value);
  world().trace().Write("text", gameObject().name() + " " + text);
}

float ScrollingTitle::Offset(float textWidth, float boxWidth) const {
  fits_ = textWidth <= boxWidth;
  if (fits_) return -(boxWidth - textWidth) / 2;
  const double moving = elapsed_ - holdSeconds;
  if (moving <= 0 || !(speed > 0)) return 0;
  const double period = static_cast<double>(textWidth) + std::max(0.0f, gap);
  return static_cast<float>(std::fmod(moving * speed, period));
}

double ScrollingTitle::NextFrameIn() const {
  if (fits_ || !(speed > 0)) return engine::kNothingDue;
  return std::max(0.0, holdSeconds - elapsed_);
}

void ScrollingTitle::OnFrame() {
  // Real time: the name keeps moving while the game's time is paused, as a screen would.
  elapsed_ += world().time().unscaledDeltaTime;
}

}  // namespace ui
