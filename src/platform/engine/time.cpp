#include "platform/engine/time.h"

#include <algorithm>

namespace engine {

double WallClock::NextDelta() {
  auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1.0 / 60.0;
  }
  double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // A stalled frame (window dragged, debugger) must not make timers jump by minutes.
  return std::clamp(dt, 0.0, 0.25);
}

}  // namespace engine
