// The detection chain every microphone feeds: cuts samples into 10 ms frames, asks the voice
// detector about each and turns the answers into "talking began" and "talking ended" with the
// recording. Pure logic on whatever thread feeds it; the speech repeater feeds it on the main one.
//
// Talking begins after a short run of voiced frames; the recording then starts a pre-roll
// before that run, so the first syllable is in it. Talking ends after a run of unvoiced frames
// (or when the recording reaches its cap); the recording keeps a short tail after the last
// voiced frame, not the whole silence that ended it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/speech/voice_detector.h"

namespace speech {

struct TalkSettings {
  // Decisions ignored while the suppressor learns the room: until then it hears speech in a
  // steady fan (up to 0.27 on the fixtures, under 0.02 once it has heard the room for 0.5 s).
  int warmUpFrames = 50;
  // How sure the voice detector must be to call a frame voiced once talking has begun. Its
  // estimate fades slowly after the voice: at 0.05 it still heard one in the fan 170 ms after
  // a soft-spoken phrase ended, and talking ended that much later.
  float voiceAbove = 0.1f;
  // The same for the frames that begin talking. The estimate lags behind a softly begun voice
  // (a voice faded in under a fan was noticed 280 ms late at 0.25, 210 ms at 0.1, 120 ms at
  // 0.05), while the fan or a quiet room alone stay under 0.02 once the room is learnt.
  float beginAbove = 0.05f;
  int beginFrames = 3;     // voiced frames in a row that begin talking
  int endFrames = 70;      // unvoiced frames in a row that end it: 0.7 s
  int preRollFrames = 30;  // recorded from before the begin, the run included
  int tailFrames = 20;     // kept after the last voiced frame
  int maxFrames = 1000;    // a recording's cap: 10 s
};

struct TalkEvent {
  enum class Kind { Begin, End } kind;
  uint64_t frame = 0;            // the frame (counted from the last Restart) that decided it
  uint64_t recordingStart = 0;   // End: the frame the recording starts with
  std::vector<float> recording;  // End: kRate mono samples
};

class TalkDetector {
 public:
  using DetectorFactory = std::function<std::unique_ptr<VoiceDetector>()>;

  explicit TalkDetector(DetectorFactory factory = MakeWebRtcVoiceDetector,
                        TalkSettings settings = {});

  // A new stream (a microphone just opened): a fresh voice detector that learns the room
  // again, the frame count back at 0, nothing recorded.
  void Restart();
  // The same stream after a pause (the repeater's own playback): keeps what the detector has
  // learnt of the room, drops a talk in progress, the pre-roll and any partial frame.
  void Resume();

  // Any number of samples; returns what the frames they complete decided, in order.
  std::vector<TalkEvent> Feed(std::span<const float> samples);

  bool talking() const { return talking_; }
  uint64_t frames() const { return frames_; }
  // False when the voice detector could not start: nothing is ever detected.
  bool hasDetector() const { return detector_ != nullptr; }
  const TalkSettings& settings() const { return settings_; }

 private:
  void Frame(std::span<const float> frame, std::vector<TalkEvent>& events);
  void ClearTalk();

  DetectorFactory factory_;
  TalkSettings settings_;
  std::unique_ptr<VoiceDetector> detector_;
  std::vector<float> partial_;  // samples of a frame not yet complete
  std::vector<float> preRoll_;  // ring of the last preRollFrames frames
  size_t preRollNext_ = 0;      // the ring's oldest frame (where the next one goes)
  size_t preRollCount_ = 0;     // frames in the ring
  std::vector<float> recording_;
  uint64_t recordingStart_ = 0;
  size_t lastVoicedEnd_ = 0;  // recording_ size just after the last voiced frame
  uint64_t frames_ = 0;
  int run_ = 0;  // voiced frames in a row (before a begin) or unvoiced (after)
  bool talking_ = false;
};

}  // namespace speech
