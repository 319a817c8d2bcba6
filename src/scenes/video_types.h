// Registers the scene types of the video app: the streaming video player, the video screen's
// marker component, and the video screen's fields and operations of the phone controller.
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterVideoTypes(Registry& registry);

}  // namespace scenes
