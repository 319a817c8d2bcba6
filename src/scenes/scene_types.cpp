#include "scenes/scene_types.h"

#include "scenes/platform_types.h"

namespace scenes {

void RegisterSceneTypes(Registry& registry) { RegisterPlatformTypes(registry); }

}  // namespace scenes
