/*
 * Aims at the centre of a button's rect and clicks only if the hit test there returns that same
 * button.
 */
#include "platform/ui/finger_press.h"

#include "platform/engine/game_object.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/rect_transform.h"

namespace ui {

std::optional<Vec2> FingerPoint(const Button& button) {
  auto* rect = button.gameObject().GetComponent<RectTransform>();
  if (!rect) return std::nullopt;
  return rect->CanvasRect().Center();
}

bool PressAsFinger(const engine::World& world, Button& button) {
  if (!button.IsActiveAndAlive() || !button.interactable) return false;
  std::optional<Vec2> at = FingerPoint(button);
  // HitTest climbs from the topmost target to the nearest button above it, so a label image on the
  // button does not count as covering it.
  if (at && HitTest(world, *at) != &button) return false;
  return button.Click();
}

}  // namespace ui
