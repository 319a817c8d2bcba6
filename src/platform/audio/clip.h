// A named, immutable sound: either kept whole in the mixer's format (interleaved float stereo at
// 48 kHz), whatever it was decoded from, or streamed: a compressed file decoded while it plays
// (long music tracks). Sources share clips through std::shared_ptr<const Clip>.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/format.h"
#include "platform/audio/stream.h"

namespace audio {

struct Clip {
  std::string name;
  std::vector<float> samples;            // interleaved left, right at kSampleRate
  std::shared_ptr<const Stream> stream;  // set instead of samples for a streamed clip

  size_t frames() const { return stream ? stream->frames() : samples.size() / kChannels; }
  double length() const { return static_cast<double>(frames()) / kSampleRate; }  // seconds
};

}  // namespace audio
