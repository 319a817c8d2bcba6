// Widgets made in code rather than read from a scene: the overlays the platform layer draws on
// its own (permission dialog, test ads). Main thread, like every change to scene objects.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/geometry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {
class GameObject;
}

namespace ui {

// The object's pivot and its anchor in the parent are the same fraction ({0.5, 0.5}: centre on
// centre, {1, 0}: top-right corner on top-right corner); `position` is the offset from there.
struct Placement {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 position{};
  Vec2 size{100, 100};
};

struct TextStyle {
  float size = 40;
  Color color = Color::Black;
  bool bold = true;
};

// Fills the parent's rect.
RectTransform& Stretch(engine::GameObject& object);
RectTransform& Place(engine::GameObject& object, const Placement& placement);
// Adds centred text to the object itself.
Text& AddLabel(engine::GameObject& object, std::string text, const TextStyle& style);
// A child `name` with a coloured image, a button on it that runs `onPress`, and a child
// "Caption" filling it with the caption.
Button& AddPressable(engine::GameObject& parent, std::string name, const Placement& placement,
                     Color back, std::string caption, const TextStyle& captionStyle,
                     std::function<void()> onPress);

}  // namespace ui
