// The voice-activity half of the detection chain: one 10 ms frame in, voiced or not out.
// The shipped detector is WebRTC's audio processing: its noise suppressor, then its detector.
#pragma once

#include <memory>
#include <span>

namespace speech {

class VoiceDetector {
 public:
  virtual ~VoiceDetector() = default;
  // `frame` holds kFrameSamples samples at kRate, -1..1. Frames come in stream order; the
  // detector learns the room's noise from them.
  virtual bool IsVoiced(std::span<const float> frame) = 0;
};

// Noise suppression, then voice-activity detection. A frame counts as voiced when the detector
// says so and the suppressor's own estimate of speech agrees: while the detector's noise model
// settles it takes a steady fan for a voice in bursts that the suppressor does not share.
// Null if the library refuses to start.
std::unique_ptr<VoiceDetector> MakeWebRtcVoiceDetector();

}  // namespace speech
