// Where the mix goes: a sound card (SdlOutputDevice) or nowhere but an optional WAV file
// (NullOutputDevice, for headless runs and tests). Both pull from a Mixer.
#pragma once

#include <string_view>

namespace audio {

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  virtual std::string_view name() const = 0;
  // Main thread, once a frame with the frame's seconds. A device with its own clock (a sound
  // card) ignores it; the null device renders exactly that share of samples.
  virtual void Advance(double seconds) = 0;
};

}  // namespace audio
