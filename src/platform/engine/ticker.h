// Something the frame advances after the per-frame hooks and routines: animation, particles,
// audio, video and the simulated platform services.
#pragma once

#include "platform/engine/time.h"

namespace engine {

class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void Tick(const Time& time) = 0;
  // Seconds until the ticker next has work of its own (see kNothingDue). The default, every
  // frame, is always right; a ticker that idles says so and lets the window sleep.
  virtual double NextTickIn(const Time& /*time*/) const { return 0; }
};

}  // namespace engine
