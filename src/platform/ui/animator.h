// Named boolean flags that drive the scene's animations: setting a flag starts the tween the
// scene gives for that value on the object's RectTransform, replacing one still running.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
  // animations give for the flag's new value, together, replacing the running ones. On an
  // inactive object their end state applies at once: the last intent shows when it reappears.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  bool IsAnimating() const { return player_.running(); }

  void Tick(const engine::Time& time) override;

 protected:
  void OnDisable() override;
  bool WantsFrame() const override { return false; }

 private:
  std::map<std::string, bool, std::less<>> flags_;
  TweenPlayer player_;
  engine::TickerLink ticking_{*this};
  // A play started inside the advance phase first moves on the next frame, not this one.
  uint64_t heldFrame_ = UINT64_MAX;
};

}  // namespace ui
