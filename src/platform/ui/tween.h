// One animated property of a RectTransform (alpha, slide or scale) and the player that runs a
// set of them together, shared by the flag animator and the panel intro/outro animator.
#pragma once

#include <vector>

#include "platform/engine/handle.h"
#include "platform/ui/geometry.h"

namespace ui {

class RectTransform;

enum class TweenKind { None, Fade, Slide, Scale };
enum class Easing { Linear, EaseOut };

struct Tween {
  TweenKind kind = TweenKind::None;
  Vec2 from;  // fades use x
  Vec2 to;
  float duration = 0;  // seconds of scaled time
  Easing easing = Easing::Linear;
};

// Eased progress of t in [0, 1].
float Ease(Easing easing, float t);
// Writes the tween's value at progress t (0..1, before easing) to the transform.
void ApplyTween(const Tween& tween, float t, RectTransform& target);

class TweenPlayer {
 public:
  // Applies every tween's start (or, with duration 0, its end) at once.
  void Start(std::vector<Tween> tweens, RectTransform* target);
  // Advances by dt seconds; returns true on the call where the last tween reaches its end.
  bool Advance(double dt);
  // Jumps to the end state and stops.
  void Finish();
  void Cancel() { running_ = false; }
  bool running() const { return running_; }
  double elapsed() const { return elapsed_; }
  const std::vector<Tween>& tweens() const { return tweens_; }
  RectTransform* target() const { return target_.Get(); }

 private:
  void ApplyAt(double elapsed);
  std::vector<Tween> tweens_;
  engine::Handle<RectTransform> target_;
  double elapsed_ = 0;
  double length_ = 0;
  bool running_ = false;
};

}  // namespace ui
