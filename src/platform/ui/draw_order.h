// The order widgets draw in, shared by the renderer and hit testing so that what is seen on
// top is what gets the click: scene roots, the scene-change survivors, and a shown ad above all.
#pragma once

#include <functional>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/geometry.h"

namespace ui {

// Depth-first, parents before children, siblings in order; effectively active objects only.
// Shown screen covers and what is below them come last, in that same order among themselves.
void ForEachInDrawOrder(const engine::World& world,
                        const std::function<void(engine::GameObject&)>& visit);

class RectTransform;

// Whether the point lies on the object's rect and inside every mask that clips it.
bool Touchable(const engine::GameObject& o, const RectTransform& rt, Vec2 canvasPoint);

// Whether the object takes a touch wherever it lands (it has a ScreenCover): then nothing drawn
// before it is reached, whatever its rect.
bool CoversScreen(const engine::GameObject& o);

// The button that owns the topmost raycast target (a raycast Image or a Button under the point,
// or a screen cover) or nullptr when that target belongs to no interactable, active button: an
// overlay image then blocks everything below it.
Button* HitTest(const engine::World& world, Vec2 canvasPoint);

// Clicks what HitTest finds; returns whether a button's listeners ran.
bool ClickAt(engine::World& world, Vec2 canvasPoint);

}  // namespace ui
