// Registers the scene types of the speech repeater app: the repeater itself and the speech
// screen's fields and operations of the phone controller.
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterSpeechTypes(Registry& registry);

}  // namespace scenes
