// Which painter draws a component, by its type: each widget type's painter is registered once,
// and a frame finds it with one lookup per component instead of trying every type in turn.
#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"

namespace ui {
class RectTransform;
}

namespace render {

class Brush;

class PainterRegistry {
 public:
  // `rt` is the object's rect transform, or nullptr when it has none.
  using Painter =
      std::function<void(const engine::Component&, const ui::RectTransform* rt, Brush& brush)>;

  // A painter for Widget and the types derived from it, drawn only on objects with a rect
  // transform. The first registered that takes a type paints it.
  template <class Widget>
  void Add(void (*paint)(const Widget&, const ui::RectTransform&, Brush&)) {
    byType_.clear();  // it points into the entries
    entries_.push_back(
        {[](const engine::Component& c) { return dynamic_cast<const Widget*>(&c) != nullptr; },
         [paint](const engine::Component& c, const ui::RectTransform* rt, Brush& brush) {
           paint(static_cast<const Widget&>(c), *rt, brush);
         },
         true});
  }
  // One that draws without a rect transform too.
  template <class Widget>
  void AddWithoutRect(void (*paint)(const Widget&, const ui::RectTransform*, Brush&)) {
    byType_.clear();
    entries_.push_back(
        {[](const engine::Component& c) { return dynamic_cast<const Widget*>(&c) != nullptr; },
         [paint](const engine::Component& c, const ui::RectTransform* rt, Brush& brush) {
           paint(static_cast<const Widget&>(c), rt, brush);
         },
         false});
  }

  // Paints the component with its type's painter; nothing for a type no painter takes.
  void Paint(const engine::Component& component, const ui::RectTransform* rt, Brush& brush);

 private:
  struct Entry {
    bool (*takes)(const engine::Component&);
    Painter paint;
    bool needsRect;
  };
  const Entry* Find(const engine::Component& component);

  std::vector<Entry> entries_;
  std::unordered_map<std::type_index, const Entry*> byType_;  // nullptr: no painter takes it
};

}  // namespace render
