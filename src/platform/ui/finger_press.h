// Pressing a named button as a finger would, for phone keys, scenario taps and scripted ad
// presses: at the middle of the button, where only what is drawn on top takes the touch.
#pragma once

#include <optional>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/geometry.h"

namespace ui {

// The canvas point a finger lands on: the middle of the button's rect; nullopt without a rect.
std::optional<Vec2> FingerPoint(const Button& button);

// Clicks the button when it is what HitTest finds at its finger point (a button without a rect
// is clicked directly). Returns whether its listeners ran: false when it is covered, inactive or
// not interactable.
bool PressAsFinger(const engine::World& world, Button& button);

}  // namespace ui
