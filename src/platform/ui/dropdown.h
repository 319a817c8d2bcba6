// A choice among a few options: a box showing the chosen one which, when pressed, opens a list
// of all the options below it; pressing an option chooses it and closes the list.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/listener_list.h"
#include "platform/ui/geometry.h"

namespace ui {

class Dropdown : public engine::Component {
 public:
  std::vector<std::string> options;
  bool interactable = true;
  float fontSize = 44;
  Color textColor{0.13f, 0.15f, 0.22f, 1};
  Color backgroundColor = Color::White;
  Color highlightColor{0.16f, 0.62f, 0.98f, 1};
  // Raised with the new index whenever the chosen option changes.
  engine::Event<int> onValueChanged;

  int value() const { return value_; }
  // Clamped to the options (0 when there are none); listeners run only on a change.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // The chosen option's text, or empty.
  std::string CaptionText() const;

  bool isOpen() const { return open_; }
  void Open();
  void Close() { open_ = false; }
  // Chooses the option and closes the list.
  void Choose(int index);

  // On the canvas: the box, and each option's row of the open list below it.
  Rect BoxRect() const;
  Rect OptionRect(int index) const;
  // A press while open chooses the option under it or, outside the list, just closes; a press
  // while closed opens. Returns whether the press was taken.
  bool PointerDown(Vec2 canvasPoint);

 protected:
  bool WantsFrame() const override { return false; }
  void OnDisable() override { open_ = false; }

 private:
  int Clamp(int index) const;

  int value_ = 0;
  bool open_ = false;
};

}  // namespace ui
