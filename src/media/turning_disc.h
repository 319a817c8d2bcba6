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
  // The rect shows the angle in whole steps: the picture is turned (in software) only on the
  // frames where it moves on a step, a few times a second, and the frames between draw nothing.
  static constexpr float kStepDegrees = 3;

 protected:
  void OnFrame() override;
  // The next step's time while the music plays.
  double NextFrameIn() const override;

 private:
  float angle_ = 0;  // the exact angle, kept within one turn
};
