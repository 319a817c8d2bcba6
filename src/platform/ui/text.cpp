/*
 * Stores a label's text and traces it, unless the value is unchanged.
 */
#include "platform/ui/text.h"

#include "platform/engine/world.h"

namespace ui {

void Text::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  world().trace().Write("text", gameObject().name() + " " + text);
}

}  // namespace ui
