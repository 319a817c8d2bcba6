// A mixer snapshot: a named mix, given as the volume of each output group. The mixer glides
// from whatever it plays now to a snapshot over a time (Mixer::TransitionTo).
#pragma once

#include <map>
#include <string>

namespace audio {

struct Snapshot {
  std::string name;
  // Linear gain per output group, applied clamped to 0..1. A group left out plays at 1.
  std::map<std::string, float, std::less<>> groupVolumes;
};

}  // namespace audio
