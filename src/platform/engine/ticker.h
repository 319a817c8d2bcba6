// Something the frame advances after the per-frame hooks and routines: animation, particles,
// audio, video and the simulated platform services.
#pragma once

#include "platform/engine/time.h"

namespace engine {

class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void Tick(const Time& time) = 0;
};

}  // namespace engine
