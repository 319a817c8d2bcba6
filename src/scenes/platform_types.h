// Registers what every scene may use from the platform: widgets and effects, sounds, sprites,
// and the value types they are written with (points, colours, tweens).
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterPlatformTypes(Registry& registry);

}  // namespace scenes
