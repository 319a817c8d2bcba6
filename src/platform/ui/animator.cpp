#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace ui {

Animator::~Animator() = default;

void Animator::SetBool(const std::string& name, bool value) {
  flags_[name] = value;
  world().trace().Write("flag", gameObject().name() + " " + name + (value ? " true" : " false"));
  // Every animation of this flag plays together, replacing whatever was running.
  std::vector<Tween> tweens;
  for (const FlagAnimation& a : animations) {
    const Tween& tween = value ? a.onTrue : a.onFalse;
    if (a.flag == name && tween.kind != TweenKind::None) tweens.push_back(tween);
  }
  if (tweens.empty()) return;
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

void Animator::OnDisable() {
  player_.Finish();
  ticking_.Stop();
}

}  // namespace ui
