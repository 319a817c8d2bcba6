#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace ui {

Animator::~Animator() = default;

engine::ClaimTicket Animator::ClaimFlag(const std::string& name) {
  return claims_.try_emplace(name, *this).first->second.Take();
}

void Animator::SetBool(const std::string& name, bool value) {
  bool wasTrue = GetBool(name);
  ClaimFlag(name);
  flags_[name] = value;
  world().trace().Write("flag", gameObject().name() + " " + name + (value ? " true" : " false"));
  if (!value && !wasTrue) return;
  // Every animation of this flag plays together, replacing whatever was running.
  std::vector<Tween> tweens;
  for (const FlagAnimation& a : animations) {
    const Tween& tween = value ? a.onTrue : a.onFalse;
    if (a.flag == name && tween.kind != TweenKind::None) tweens.push_back(tween);
  }
  if (tweens.empty()) return;
  // The first tween is the first change to the transform: what it finds is the scene's layout.
  KeepLayout();
  // A replaced tween of a property the new one leaves alone jumps to its end, so it is not
  // frozen halfway (a panel left half faded).
  if (RectTransform* old = player_.running() ? player_.target() : nullptr) {
    for (const Tween& t : player_.tweens()) {
      bool driven =
          std::any_of(tweens.begin(), tweens.end(), [&](auto& n) { return n.kind == t.kind; });
      if (!driven) ApplyTween(t, 1, *old);
    }
  }
  player_.Start(std::move(tweens), gameObject().GetComponent<RectTransform>());
  if (IsActiveAndAlive()) {
    ticking_.Start(world());
    if (world().phase() == engine::FramePhase::Advance) heldFrame_ = world().time().frameCount;
  } else {
    player_.Finish();
  }
}

bool Animator::GetBool(const std::string& name) const {
  auto it = flags_.find(name);
  if (it != flags_.end()) return it->second;
  return std::find(startTrue.begin(), startTrue.end(), name) != startTrue.end();
}

void Animator::Tick(const engine::Time& time) {
  if (time.frameCount == heldFrame_) return;
  if (player_.Advance(time.deltaTime) || !player_.running()) ticking_.Stop();
}

void Animator::KeepLayout() {
  if (layout_) return;
  if (auto* rt = gameObject().GetComponent<RectTransform>()) {
    layout_ = Layout{rt->alpha, rt->scale, rt->slide};
  }
}

void Animator::RestoreLayout() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt || !layout_) return;
  // Only what the animations drive: other properties are not the state machine's to reset.
  for (const FlagAnimation& a : animations) {
    for (const Tween* t : {&a.onTrue, &a.onFalse}) {
      switch (t->kind) {
        case TweenKind::Fade:
          rt->alpha = layout_->alpha;
          break;
        case TweenKind::Scale:
          rt->scale = layout_->scale;
          break;
        case TweenKind::Slide:
          rt->slide = layout_->slide;
          break;
        case TweenKind::None:
          break;
      }
    }
  }
}

void Animator::OnEnable() {
  flags_.clear();
  player_.Cancel();
  RestoreLayout();
}

void Animator::OnDisable() {
  player_.Finish();
  ticking_.Stop();
}

}  // namespace ui
