#include "scenes/ad_types.h"

namespace scenes {

void RegisterAdTypes(Registry&) {}

}  // namespace scenes
