// Clips what its object's children draw (and where they catch the pointer) to its own rect,
// and draws its object's image only while showMaskGraphic is on.
//
// The phone screen's mask switches its graphic off while a video plays: with the graphic off
// the mask lets its children reach past its edge, so the picture is not cut by the screen.
#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"

namespace engine {
class GameObject;
}

namespace ui {

class Mask : public engine::Component {
 public:
  bool showMaskGraphic = true;

  // Whether the mask clips its children now.
  bool clips() const { return showMaskGraphic; }

 protected:
  bool WantsFrame() const override { return false; }
};

// The part of the canvas an object may draw into and be touched in: the intersection of every
// clipping mask's rect above it (the object's own mask clips only its children). Nothing when
// no mask clips it.
std::optional<Rect> ClipRectOf(const engine::GameObject& object);

// Whether the object's own image is drawn: not when a mask on it hides its graphic.
bool DrawsOwnImage(const engine::GameObject& object);

// Intersection of two rects; an empty result has zero width or height.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace ui
