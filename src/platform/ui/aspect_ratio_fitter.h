// Sizes its object's rect inside the parent's from a width-to-height ratio: the largest rect of
// that ratio inside the parent (fit) or the smallest that covers it (envelope), centred.
#pragma once

#include "platform/engine/component.h"

namespace ui {

// Inside: the largest rect of the ratio within the parent; Cover: the smallest that covers it.
enum class RatioFit { Inside, Cover };

class AspectRatioFitter : public engine::Component {
 public:
  RatioFit fit = RatioFit::Inside;
  // The scene's starting ratio.
  float initialRatio = 1;

  float aspectRatio() const { return aspectRatio_; }
  // Lays the rect out at once; a ratio that is not positive leaves the rect as it is.
  void SetAspectRatio(float ratio);

 protected:
  void OnCreate() override;
  bool WantsFrame() const override { return false; }

 private:
  void Layout();
  float aspectRatio_ = 1;
};

}  // namespace ui
