// Everything a shipped scene file may name: the platform's widgets, sounds and effects and the
// system's own components with their callable operations.
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterSceneTypes(Registry& registry);

}  // namespace scenes
