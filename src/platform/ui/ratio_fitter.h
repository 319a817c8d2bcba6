// Sizes its object's rect from a width-to-height ratio, centred in its parent's: a camera
// picture keeps its shape whatever the screen's.
#pragma once

#include "platform/engine/component.h"

namespace ui {

// Inside: the largest rect of the ratio within the parent; Cover: the smallest that covers it.
enum class RatioFit { Inside, Cover };

class RatioFitter : public engine::Component {
 public:
  RatioFit fit = RatioFit::Inside;
  // The scene's starting ratio.
  float initialRatio = 1;

  float ratio() const { return ratio_; }
  // Lays the rect out at once; a ratio that is not positive leaves the rect as it is.
  void SetRatio(float ratio);

 protected:
  void OnCreate() override;
  bool WantsFrame() const override { return false; }

 private:
  void Layout();
  float ratio_ = 1;
};

}  // namespace ui
