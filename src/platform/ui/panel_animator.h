// Plays a panel's intro or outro (tweens run together on the panel's RectTransform) and tells
// the caller once, on the frame it ends. A new play replaces a running one silently.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ticker.h"
#include "platform/engine/ticker_link.h"
#include "platform/ui/tween.h"

namespace engine {
class World;
}

namespace ui {

class PanelAnimator : public engine::Component, public engine::Ticker {
 public:
  std::vector<Tween> intro;
  std::vector<Tween> outro;

  ~PanelAnimator() override;

  // onFinish runs in the advance phase of the frame the animation ends; with zero durations
  // that is the current frame's (or, called outside a frame, the next frame's).
  void PlayIntro(std::function<void()> onFinish);
  void PlayOutro(std::function<void()> onFinish);
  bool IsPlaying() const { return player_.running(); }

  void Tick(const engine::Time& time) override;

 protected:
  // Deactivation snaps to the end and drops the callback: whoever hid the panel decided.
  void OnDisable() override;
  bool WantsFrame() const override { return false; }

 private:
  void Play(const std::vector<Tween>& tweens, std::function<void()> onFinish);
  TweenPlayer player_;
  std::function<void()> onFinish_;
  engine::TickerLink ticking_{*this};
  // A play started inside the advance phase first moves on the next frame, not this one.
  uint64_t heldFrame_ = UINT64_MAX;
};

}  // namespace ui
