/*
 * Resolves a component's run-time type to its painter by asking the entries in turn, then keeps
 * the answer until another painter is registered.
 */
#include "platform/render/painter_registry.h"

namespace render {

const PainterRegistry::Entry* PainterRegistry::Find(const engine::Component& component) {
  std::type_index type(typeid(component));
  if (auto it = byType_.find(type); it != byType_.end()) return it->second;
  const Entry* found = nullptr;
  for (const Entry& entry : entries_) {
    if (entry.takes(component)) {
      found = &entry;
      break;
    }
  }
  // A miss is kept as nullptr too, so a type nobody paints is not tried again.
  byType_.emplace(type, found);
  return found;
}

void PainterRegistry::Paint(const engine::Component& component, const ui::RectTransform* rt,
                            Brush& brush) {
  const Entry* entry = Find(component);
  if (entry && (rt || !entry->needsRect)) entry->paint(component, rt, brush);
}

}  // namespace render
