// Registers the scene types of the ad manager and the ad networks' adapters.
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterAdTypes(Registry& registry);

}  // namespace scenes
