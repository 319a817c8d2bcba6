#include "scenes/shell_types.h"

namespace scenes {

void RegisterShellTypes(Registry&) {}

}  // namespace scenes
