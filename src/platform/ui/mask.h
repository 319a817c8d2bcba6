// Clips what its object's children draw (and where they catch the pointer) to its own rect,
// and draws its object's image only while showMaskGraphic is on.
//
// The graphic off hides only the mask's own image: its children are cut at its edge all the
// same (the phone screen hides its backing while a video plays, and the video, wider than the
// screen, stays within it).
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

 protected:
  bool WantsFrame() const override { return false; }
};

// The part of the canvas an object may draw into and be touched in: the intersection of every
// mask's rect above it (the object's own mask clips only its children). Nothing when no mask
// is above it.
std::optional<Rect> ClipRectOf(const engine::GameObject& object);

// Whether the object's own image is drawn: not when a mask on it hides its graphic.
bool DrawsOwnImage(const engine::GameObject& object);

// Intersection of two rects; an empty result has zero width or height.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace ui
