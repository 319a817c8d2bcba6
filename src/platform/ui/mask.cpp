/*
 * Builds an object's clip by intersecting the canvas rects of the masks up its parent chain, and
 * tells whether a mask lets its own object's image show.
 */
#include "platform/ui/mask.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Spans 0 to 10 and 30 to 40 give 10 - 30 = -20, raised to 0; Contains then matches no point.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::optional<Rect> ClipRectOf(const engine::GameObject& object) {
  std::optional<Rect> clip;
  for (const engine::GameObject* o = object.parent(); o; o = o->parent()) {
    const auto* mask = o->GetComponent<Mask>();
    const auto* rt = o->GetComponent<RectTransform>();
    // A mask without a RectTransform has no area to clip to, so it is passed over.
    if (!mask || !rt) continue;
    Rect r = rt->CanvasRect();
    clip = clip ? Intersect(*clip, r) : r;
  }
  return clip;
}

bool DrawsOwnImage(const engine::GameObject& object) {
  const auto* mask = object.GetComponent<Mask>();
  return !mask || mask->showMaskGraphic;
}

}  // namespace ui
