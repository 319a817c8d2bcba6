// The talk-back toy's platform half, on the object that also carries the audio source its
// recordings play through: listens, notices when the child starts and stops talking, records,
// plays the recording back with a raised pitch and says when the playback is over.
//
// One per scene, reached through Instance() (the first one created; later ones stay unused).
// The sound comes from the world's Microphone service; without one, or when the device cannot
// open, listening does nothing but log one line. Every event is raised on the main thread,
// from the per-frame hook, where the microphone's samples go through the detection chain.
//
// The microphone opens when the object is shown, before listening starts, so that the voice
// detector has learnt the room and the recording's pre-roll holds the first syllable of a child
// who talks the moment listening starts; until then nothing heard raises an event or is kept
// beyond the pre-roll. Stopping listening closes it (until the next start or showing).
//
// While a recording plays back the microphone is read and thrown away, so the repeater never
// hears itself; detection resumes at end-of-playback if listening is still on. Disabling the
// object (closing the screen) ends capture and any playback without raising an event.
//
// Trace: "listen on|off" when told to start or stop, "speech begin", "speech end SECONDS"
// (the recording's length) and "speech played" when the events are raised.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/listener_list.h"
#include "platform/speech/talk_detector.h"

namespace audio {
class Source;
}

namespace speech {

class Microphone;

// Where a speech repeater's recordings play: the first audio source in `object` or its active
// children (depth first).
audio::Source* FindPlaybackSource(const engine::GameObject& object);

class SpeechRepeater final : public engine::Component {
 public:
  using ClipRef = std::shared_ptr<const audio::Clip>;

  // The cheerful voice of a talk-back toy: a bit over a fourth up, still clearly the child's.
  static constexpr float kCheerfulSemitones = 6;

  static SpeechRepeater* Instance() { return instance_.Get(); }

  // Scene setting: how far the recording's pitch is raised, in semitones (0: as recorded).
  float pitchSemitones = kCheerfulSemitones;

  SpeechRepeater();
  ~SpeechRepeater() override;

  void StartListening();
  void StopListening();
  bool isListening() const { return listening_; }
  bool isPlayingBack() const { return playing_; }

  engine::Event<> beginTalking;
  engine::Event<ClipRef> endTalking;
  engine::Event<> endOfPlayback;

  // Main thread. Write the trace line and call the subscribers; the detection chain uses them,
  // and so do the headless `speech` commands.
  void RaiseBeginTalking();
  void RaiseEndTalking(const ClipRef& clip);
  void RaiseEndOfPlayback();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  // `newRoom`: the detector starts learning afresh, else it keeps what it learnt.
  void OpenMicrophone(bool newRoom);
  void CloseMicrophone();
  void Listen();
  void PlayBack(std::vector<float> recording);
  void WatchPlayback();
  void Log(const std::string& line);

  static inline engine::Handle<SpeechRepeater> instance_;
  Microphone* microphone_ = nullptr;  // while capturing
  TalkDetector detector_;
  std::vector<float> heard_;  // this frame's samples, reused
  bool listening_ = false;
  bool heardRoom_ = false;  // the microphone has been open since the object was last shown
  bool playing_ = false;
  engine::Handle<audio::Source> playedOn_;
  std::weak_ptr<const audio::Clip> played_;
};

}  // namespace speech
