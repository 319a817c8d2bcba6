// The voice-activity half of the detection chain: one 10 ms frame in, how likely a voice out.
// The shipped detector is WebRTC's audio processing: its noise suppressor, then its detector.
#pragma once

#include <memory>
#include <span>

namespace speech {

class VoiceDetector {
 public:
  virtual ~VoiceDetector() = default;
  // `frame` holds kFrameSamples samples at kRate, -1..1. Frames come in stream order; the
  // detector learns the room's noise from them. How sure it is that the frame is a voice, 0..1;
  // the talk detector decides how sure is voiced.
  virtual float Voice(std::span<const float> frame) = 0;
};

// Noise suppression, then voice-activity detection: the suppressor's own estimate of speech in
// a frame the detector calls voiced, else 0. The detector alone takes a steady fan for a voice
// in bursts that the suppressor does not share. Null if the library refuses to start.
std::unique_ptr<VoiceDetector> MakeWebRtcVoiceDetector();

}  // namespace speech
