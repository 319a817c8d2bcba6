// A mixer snapshot placed in a scene: a named mix (the object's name) that a controller asks
// the world's mixer to glide to over a time, as the music player's dip on a change of track.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/snapshot.h"
#include "platform/engine/component.h"

namespace audio {

struct GroupVolume {
  std::string group;
  float volume = 1;
};

class MixerSnapshot : public engine::Component {
 public:
  std::vector<GroupVolume> groups;  // output groups it sets; the others play at 1

  // Starts the mixer's glide to this mix over `seconds`, traced "mixer NAME SECONDS". A world
  // without sound still writes the trace line, so what the mix would do stays observable.
  void TransitionTo(float seconds);
  Snapshot AsSnapshot() const;

 protected:
  bool WantsFrame() const override { return false; }
};

}  // namespace audio
