/*
 * Checks the button's state at click time, so an inactive or non-interactable one returns false
 * without invoking listeners.
 */
#include "platform/ui/button.h"

#include "platform/engine/game_object.h"

namespace ui {

void Button::OnCreate() {
  if (!image) image = gameObject().GetComponent<Image>();
}

bool Button::Click() {
  if (!IsActiveAndAlive() || !interactable) return false;
  onClick.Invoke();
  return true;
}

}  // namespace ui
