// A texture drawn through a UV rectangle into its object's rect (camera pictures, photos).
// The rect's z angle and the scales of the rect and its ancestors (a negative one mirrors)
// apply when it is drawn.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"
#include "platform/ui/texture.h"

namespace ui {

// What a raw image is drawn with; its main texture may be replaced by whoever owns the image.
struct Material {
  std::shared_ptr<Texture> mainTexture;
};

class RawImage : public engine::Component {
 public:
  std::shared_ptr<Texture> texture;
  Material material;
  // In texture coordinates (0, 0 lower left): (0, 1, 1, -1) shows the picture upside down.
  Rect uvRect{0, 0, 1, 1};
  Color color = Color::White;
  bool raycastTarget = false;

 protected:
  bool WantsFrame() const override { return false; }
};

}  // namespace ui
