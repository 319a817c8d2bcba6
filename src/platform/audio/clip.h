// A named, immutable sound kept in the mixer's format (interleaved float stereo at 48 kHz),
// whatever it was decoded from. Sources share clips through std::shared_ptr<const Clip>.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/format.h"

namespace audio {

struct Clip {
  std::string name;
  std::vector<float> samples;  // interleaved left, right at kSampleRate

  size_t frames() const { return samples.size() / kChannels; }
  double length() const { return static_cast<double>(frames()) / kSampleRate; }  // seconds
};

}  // namespace audio
