#include "platform/ui/panel_animator.h"

#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace ui {

PanelAnimator::~PanelAnimator() = default;

void PanelAnimator::PlayIntro(std::function<void()> onFinish) {
  Play(intro, std::move(onFinish));
}
void PanelAnimator::PlayOutro(std::function<void()> onFinish) {
  Play(outro, std::move(onFinish));
}

void PanelAnimator::Play(const std::vector<Tween>& tweens, std::function<void()> onFinish) {
  onFinish_ = std::move(onFinish);
  player_.Start(tweens, gameObject().GetComponent<RectTransform>());
  if (IsActiveAndAlive()) {
    ticking_.Start(world());
    if (world().phase() == engine::FramePhase::Advance) heldFrame_ = world().time().frameCount;
  } else {
    // Nothing ticks an inactive panel; it shows its end state when it reappears.
    player_.Finish();
    onFinish_ = nullptr;
  }
}

void PanelAnimator::Tick(const engine::Time& time) {
  if (time.frameCount == heldFrame_) return;
  if (!player_.running()) {
    ticking_.Stop();
    return;
  }
  if (!player_.Advance(time.deltaTime)) return;
  ticking_.Stop();
  // Moved out first: the callback may start the next animation.
  auto done = std::move(onFinish_);
  onFinish_ = nullptr;
  if (done) done();
}

void PanelAnimator::OnDisable() {
  player_.Finish();
  onFinish_ = nullptr;
  ticking_.Stop();
}

}  // namespace ui
