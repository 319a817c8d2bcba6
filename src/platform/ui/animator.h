// Named boolean flags that drive the scene's animations: setting a flag starts the tween the
// scene gives for that value on the object's RectTransform, replacing one still running.
// Like a state machine, it restarts whenever its object is activated again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/claim.h"
#include "platform/engine/component.h"
#include "platform/engine/ticker.h"
#include "platform/engine/ticker_link.h"
#include "platform/ui/tween.h"

namespace engine {
class World;
}

namespace ui {

struct FlagAnimation {
  std::string flag;
  Tween onTrue;
  Tween onFalse;
};

class Animator : public engine::Component, public engine::Ticker {
 public:
  std::vector<FlagAnimation> animations;
  // Flags that read true before anything sets them (a screen that starts shown); no tween
  // plays and nothing is traced for them.
  std::vector<std::string> startTrue;

  ~Animator() override;

  // Traces "flag OBJECT FLAG true|false" on every call, changed or not. Starts every tween the
  // animations give for the flag's new value, together, replacing the running ones. False
  // plays its tweens only while the flag reads true: the way out starts from the state the
  // way in led to, never from the entry state. On an inactive object the end state applies at
  // once, and is undone when the object is activated again (see OnEnable).
  // Every call claims the flag (see engine/claim.h).
  void SetBool(const std::string& name, bool value);
  // A ticket on one flag for a delayed step; taking it is a claim too.
  engine::ClaimTicket ClaimFlag(const std::string& name);
  bool GetBool(const std::string& name) const;
  bool IsAnimating() const { return player_.running(); }

  void Tick(const engine::Time& time) override;

 protected:
  // Activated again: every flag goes back to its initial value and the transform to the
  // scene's layout (the entry state) until a flag changes. Without this, a screen that was
  // animated out and later simply activated again would stay invisible.
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrame() const override { return false; }

 private:
  // The scene's values of the properties the animations drive, taken before any tween.
  struct Layout {
    float alpha;
    Vec2 scale;
    Vec2 slide;
  };
  void KeepLayout();
  void RestoreLayout();

  std::map<std::string, bool, std::less<>> flags_;
  std::optional<Layout> layout_;
  std::map<std::string, engine::Claim, std::less<>> claims_;
  TweenPlayer player_;
  engine::TickerLink ticking_{*this};
  // A play started inside the advance phase first moves on the next frame, not this one.
  uint64_t heldFrame_ = UINT64_MAX;
};

}  // namespace ui
