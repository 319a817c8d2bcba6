/*
 * Keeps a value within a range and lets a pointer drag it. Pointer positions become values through
 * the rect on the canvas, and pass through SetValue, which clamps and notifies. A press is paired
 * with one release event, whether it ends by PointerUp, by disabling or by a drag that finds the
 * slider not interactable.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

float Slider::Clamp(float v) const {
  if (std::isnan(v)) return value_;
  // The bounds may come in reverse order, but std::clamp needs them sorted.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  return std::clamp(v, lo, hi);
}

void Slider::SetValue(float v) {
  float clamped = Clamp(v);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
}

void Slider::SetMinValue(float v) {
  minValue = v;
  // Clamps the current value to the new range, notifying listeners if that moves it.
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  maxValue = v;
  SetValue(value_);
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

float Slider::ValueAt(Vec2 canvasPoint) const {
  const auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return value_;
  Rect r = rt->CanvasRect();
  if (r.width <= 0) return value_;
  float t = std::clamp((canvasPoint.x - r.x) / r.width, 0.0f, 1.0f);
  // With a rect from 100 to 300 and a range of 0 to 10, a pointer at 150 gives 2.5.
  return minValue + t * (maxValue - minValue);
}

Rect Slider::TouchRect() const {
  const auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return {};
  Rect r = rt->CanvasRect();
  // A height of 40 gives a radius of 22.
  float radius = r.height * kHandleDiameter / 2;
  return {r.x - radius, r.y, r.width + 2 * radius, r.height};
}

bool Slider::PointerDown(Vec2 canvasPoint) {
  if (!IsActiveAndAlive() || !interactable) return false;
  dragging_ = true;
  grabOffset_ = 0;
  if (const auto* rt = gameObject().GetComponent<RectTransform>()) {
    Rect r = rt->CanvasRect();
    float handleX = r.x + r.width * NormalizedValue();
    // A press at 205 on a handle centred at 200 stores -5, so the handle does not jump to the
    // pointer.
    if (std::abs(canvasPoint.x - handleX) <= r.height * kHandleDiameter / 2)
      grabOffset_ = handleX - canvasPoint.x;
  }
  onPointerDown.Invoke();
  SetValue(ValueAt({canvasPoint.x + grabOffset_, canvasPoint.y}));
  return true;
}

void Slider::PointerDrag(Vec2 canvasPoint) {
  if (!dragging_) return;
  if (!IsActiveAndAlive() || !interactable) {
    PointerUp();
    return;
  }
  SetValue(ValueAt({canvasPoint.x + grabOffset_, canvasPoint.y}));
}

void Slider::PointerUp() {
  if (!dragging_) return;
  // Cleared before the event, so a listener that disables the slider does not raise it twice.
  dragging_ = false;
  onPointerUp.Invoke();
}

}  // namespace ui
