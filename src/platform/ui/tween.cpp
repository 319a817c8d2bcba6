/*
 * Plays a group of tweens together on one target. Start applies the first state at once, Advance
 * moves the shared clock and writes the interpolated values, and Finish jumps to the end. The
 * group lasts as long as its longest tween.
 */
#include "platform/ui/tween.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace ui {

float Ease(Easing easing, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (easing == Easing::EaseOut) {
    float u = 1 - t;
    // Cubic: halfway through time, u is 0.5 and the result is 0.875.
    return 1 - u * u * u;
  }
  return t;
}

void ApplyTween(const Tween& tween, float t, RectTransform& target) {
  float e = Ease(tween.easing, t);
  Vec2 v{tween.from.x + (tween.to.x - tween.from.x) * e,
         tween.from.y + (tween.to.y - tween.from.y) * e};
  switch (tween.kind) {
    case TweenKind::Fade:
      target.alpha = v.x;
      break;
    case TweenKind::Slide:
      target.slide = v;
      break;
    case TweenKind::Scale:
      target.scale = v;
      break;
    case TweenKind::None:
      break;
  }
}

void TweenPlayer::Start(std::vector<Tween> tweens, RectTransform* target) {
  tweens_ = std::move(tweens);
  target_ = target;
  elapsed_ = 0;
  length_ = 0;
  for (auto& t : tweens_)
    length_ = std::max(length_, static_cast<double>(std::max(0.0f, t.duration)));
  running_ = true;
  ApplyAt(0);
}

void TweenPlayer::ApplyAt(double elapsed) {
  RectTransform* target = target_.Get();
  // With the target gone nothing is written, but the clock still runs and the group still ends.
  if (!target) return;
  for (auto& t : tweens_) {
    // Shorter tweens hold their end value while longer ones run, and a duration of 0 is at its end
    // from the start.
    float p = t.duration <= 0 ? 1.0f : static_cast<float>(elapsed / t.duration);
    ApplyTween(t, std::min(p, 1.0f), *target);
  }
}

bool TweenPlayer::Advance(double dt) {
  if (!running_) return false;
  elapsed_ += dt;
  // Sums of frame steps land a hair short of the duration they should reach.
  if (elapsed_ + 1e-6 >= length_) elapsed_ = length_;
  ApplyAt(elapsed_);
  if (elapsed_ < length_) return false;
  running_ = false;
  // True is returned once, by the call that reaches the end; Finish ends the group without it.
  return true;
}

void TweenPlayer::Finish() {
  if (!running_) return;
  elapsed_ = length_;
  ApplyAt(elapsed_);
  running_ = false;
}

}  // namespace ui
