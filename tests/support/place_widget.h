// Test helper: pins a widget to a rectangle of the canvas (top-left anchored, no scale).
#pragma once

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

inline RectTransform& Place(engine::GameObject& o, Rect r) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.position = {r.x, r.y};
  rt.size = {r.width, r.height};
  return rt;
}

}  // namespace ui
