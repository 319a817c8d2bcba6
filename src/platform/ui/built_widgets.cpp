/*
 * Builds simple widgets by adding components to objects, with AddPressable combining the other
 * helpers into a captioned button.
 */
#include "platform/ui/built_widgets.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/ui/image.h"

namespace ui {

// Anchors on opposite corners already span the parent, so a size of zero adds nothing to it. Like
// Place, this adds a RectTransform without looking for an existing one, so an object should go
// through just one of the two.
RectTransform& Stretch(engine::GameObject& object) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.size = {0, 0};
  return rect;
}

RectTransform& Place(engine::GameObject& object, const Placement& placement) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = placement.anchor;
  rect.position = placement.position;
  rect.size = placement.size;
  return rect;
}

Text& AddLabel(engine::GameObject& object, std::string text, const TextStyle& style) {
  auto& label = object.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = style.size;
  label.color = style.color;
  label.bold = style.bold;
  return label;
}

Button& AddPressable(engine::GameObject& parent, std::string name, const Placement& placement,
                     Color back, std::string caption, const TextStyle& captionStyle,
                     std::function<void()> onPress) {
  auto& object = parent.AddChild(std::move(name));
  Place(object, placement);
  auto& image = object.AddComponent<Image>();
  image.color = back;
  auto& button = object.AddComponent<Button>();
  button.image = &image;
  // The button keeps the callback, so whatever it captures must stay valid for as long as the
  // button can be pressed.
  button.onClick.AddListener(std::move(onPress));
  // The caption gets its own child because its rect is stretched, while the button's is placed.
  auto& label = object.AddChild("Caption");
  Stretch(label);
  AddLabel(label, std::move(caption), captionStyle);
  return button;
}

}  // namespace ui
