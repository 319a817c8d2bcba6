// A sprite (or a plain colour when there is none) filling its object's rect, optionally only
// partly (progress bars, countdown rings). Raycast targets catch clicks and block what is below.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"
#include "platform/ui/sprite.h"
#include "platform/ui/texture.h"

namespace ui {

// Horizontal fills from the left, vertical from the bottom, radial clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public engine::Component {
 public:
  std::shared_ptr<const Sprite> sprite;
  // A picture that changes in place (a video's), drawn instead of the sprite and laid out
  // like it.
  std::shared_ptr<Texture> picture;
  Color color = Color::White;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::None;
  bool preserveAspect = false;
  bool raycastTarget = true;

 protected:
  bool WantsFrame() const override { return false; }
};

}  // namespace ui
