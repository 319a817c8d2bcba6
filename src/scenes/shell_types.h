// Registers the scene types of the phone shell: boot, connectivity, navigation, sound, status bar,
// settings.
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterShellTypes(Registry& registry);

}  // namespace scenes
