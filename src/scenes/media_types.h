// What the scene may name of the games shelf and the music app: the music player, its turning
// disc, and the shelf's and the music screen's fields and operations of the phone's controller.
#pragma once

#include "scenes/registry.h"

namespace scenes {

void RegisterMediaTypes(Registry& r);

}  // namespace scenes
