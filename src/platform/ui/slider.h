// A horizontal value slider: a track, the filled part up to the value and a round handle. The
// value stays within [minValue, maxValue]; a pointer pressed on it and dragged moves the value.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/listener_list.h"
#include "platform/ui/geometry.h"

namespace ui {

class Slider : public engine::Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  Color trackColor{0.85f, 0.87f, 0.92f, 1};
  Color fillColor{0.16f, 0.62f, 0.98f, 1};
  Color handleColor = Color::White;
  // Raised with the new value whenever it changes (by a drag or by SetValue).
  engine::Event<float> onValueChanged;
  // Raised when a pointer takes hold of the slider and when it lets go (or the slider goes
  // away while held), so a position slider can stop following playback while it is held.
  engine::Event<> onPointerDown;
  engine::Event<> onPointerUp;

  float value() const { return value_; }
  // Clamped to the range; the listeners run only when the stored value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetMinValue(float v);
  void SetMaxValue(float v);
  // Where the value sits between min and max, 0 to 1 (0 for an empty range).
  float NormalizedValue() const;

  // The handle is a circle this many times the slider's height across, centred on the value.
  static constexpr float kHandleDiameter = 1.1f;
  // What takes a press: the slider's rect, widened so the whole handle does at either end.
  Rect TouchRect() const;

  // Pointer on the canvas: a press on the track starts a drag and moves the value there; a
  // press on the handle takes hold of it where it is, and the drag moves it from there.
  bool PointerDown(Vec2 canvasPoint);
  void PointerDrag(Vec2 canvasPoint);
  void PointerUp();
  bool dragging() const { return dragging_; }

 protected:
  bool WantsFrame() const override { return false; }
  void OnDisable() override { PointerUp(); }

 private:
  float Clamp(float v) const;
  float ValueAt(Vec2 canvasPoint) const;

  float value_ = 0;
  bool dragging_ = false;
  float grabOffset_ = 0;  // from the pointer to the handle's centre, along the track
};

}  // namespace ui
