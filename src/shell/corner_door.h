// The way from the settings page into the parents' corner: the corner, built above the shell,
// leaves its opener here, and the page's button uses it when one is there.
#pragma once

#include <functional>

namespace shell {

struct CornerDoor {
  std::function<void()> open;
};

}  // namespace shell
