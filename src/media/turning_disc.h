// The music screen's disc: turns its rect clockwise at a steady speed while the music's source
// plays, and holds its angle while paused or stopped.
#pragma once

#include "platform/engine/component.h"

namespace audio {
class Source;
}

class TurningDisc : public engine::Component {
 public:
  audio::Source* source = nullptr;  // set in the scene: the music player's source
  float degreesPerSecond = 45;

 protected:
  void OnFrame() override;
};
