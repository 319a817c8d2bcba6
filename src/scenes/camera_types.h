// Registers what the camera screen's scene may name: the camera controller, the watermark
// texture asset, and the camera screen's fields and operations of MainMenuController.
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterCameraTypes(Registry& registry);

}  // namespace scenes
