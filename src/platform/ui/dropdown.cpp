/*
 * Keeps a chosen index and an open flag and turns presses into changes of both. The setters pass
 * their index through Clamp, and PointerDown tests the rows given by OptionRect before it closes
 * the list.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

int Dropdown::Clamp(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
  int clamped = Clamp(index);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Clamp(index);
}

std::string Dropdown::CaptionText() const {
  // options is public and may shrink after value_ was set, so the range is checked again.
  if (value_ < 0 || value_ >= static_cast<int>(options.size())) return "";
  return options[static_cast<size_t>(value_)];
}

void Dropdown::Open() {
  if (IsActiveAndAlive() && interactable && !options.empty()) open_ = true;
}

void Dropdown::Choose(int index) {
  // Closed before SetValue, so a listener sees the list closed and may open it again.
  open_ = false;
  SetValue(index);
}

Rect Dropdown::BoxRect() const {
  const auto* rt = gameObject().GetComponent<RectTransform>();
  return rt ? rt->CanvasRect() : Rect{};
}

Rect Dropdown::OptionRect(int index) const {
  Rect box = BoxRect();
  // The + 1 skips the box itself: with box.y 100 and height 80, option 0 starts at 180 and option
  // 1 at 260.
  return {box.x, box.y + box.height * static_cast<float>(index + 1), box.width, box.height};
}

bool Dropdown::PointerDown(Vec2 canvasPoint) {
  if (!IsActiveAndAlive() || !interactable) {
    open_ = false;
    return false;
  }
  if (!open_) {
    Open();
    return open_;
  }
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    if (OptionRect(i).Contains(canvasPoint)) {
      Choose(i);
      return true;
    }
  }
  // A press on the box also ends here, as no row covers it, so pressing it twice opens and closes
  // the list.
  Close();
  return true;
}

}  // namespace ui
