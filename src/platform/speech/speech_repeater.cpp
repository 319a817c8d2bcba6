#include "platform/speech/speech_repeater.h"

#include <cstdio>

#include "platform/audio/clip_loader.h"
#include "platform/audio/source.h"
#include "platform/device/device_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/speech/microphone.h"
#include "platform/speech/pitch_shifter.h"
#include "platform/speech/speech_format.h"

namespace speech {

SpeechRepeater::SpeechRepeater() = default;
SpeechRepeater::~SpeechRepeater() {
  CloseMicrophone();
}

void SpeechRepeater::OnCreate() {
  if (!instance_) instance_ = this;
}

void SpeechRepeater::StartListening() {
  world().trace().Write("listen", "on");
  if (listening_) return;
  listening_ = true;
  if (!IsActiveAndAlive()) return;
  if (microphone_) {
    // Already hearing the room: a child who began a moment before is in the recording.
    if (detector_.talking()) RaiseBeginTalking();
    return;
  }
  // Reopened after a stop: the room is the same one the detector has learnt.
  OpenMicrophone(/*newRoom=*/!heardRoom_);
}

void SpeechRepeater::StopListening() {
  world().trace().Write("listen", "off");
  listening_ = false;
  CloseMicrophone();
}

void SpeechRepeater::OnEnable() {
  // Shown, the repeater hears the room before it is told to listen, so the detector has learnt
  // the room and the pre-roll is full by the time the child talks.
  heardRoom_ = false;
  OpenMicrophone(/*newRoom=*/true);
}

void SpeechRepeater::OnDisable() {
  CloseMicrophone();
  // Closing the screen silences the playback with the source; nobody waits for its end.
  playing_ = false;
  playedOn_ = {};
  played_.reset();
}

void SpeechRepeater::OpenMicrophone(bool newRoom) {
  if (microphone_) return;
  // Before listening a failure stays quiet: StartListening tries again and says why.
  auto* microphone = world().services().Find<Microphone>();
  if (!microphone) {
    if (listening_) Log("speech repeater: no microphone, not listening");
    return;
  }
  std::string error;
  if (!microphone->Start(error)) {
    if (listening_) Log(error + ", not listening");
    return;
  }
  microphone_ = microphone;
  if (newRoom) {
    detector_.Restart();
  } else {
    detector_.Resume();
  }
  heardRoom_ = true;
  if (!detector_.hasDetector() && listening_)
    Log("speech repeater: voice detection unavailable, hearing nothing");
}

void SpeechRepeater::CloseMicrophone() {
  if (!microphone_) return;
  microphone_->Stop();
  microphone_ = nullptr;
  heard_.clear();
}

void SpeechRepeater::OnFrame() {
  WatchPlayback();
  if (microphone_) Listen();
}

void SpeechRepeater::Listen() {
  if (auto failure = microphone_->Failure(); !failure.empty()) {
    if (!listening_) {
      // Only hearing the room: StartListening opens it again, and says why if it cannot.
      CloseMicrophone();
      return;
    }
    Log(failure + ", listening stopped");
    StopListening();
    return;
  }
  heard_.clear();
  microphone_->Read(heard_);
  // Its own voice coming back through the microphone is not the child's.
  if (playing_) return;
  auto events = detector_.Feed(heard_);
  // Not told to listen yet: the detector learns the room and the pre-roll fills, no more.
  if (!listening_) return;
  for (auto& event : events) {
    if (event.kind == TalkEvent::Kind::Begin) {
      RaiseBeginTalking();
    } else {
      PlayBack(std::move(event.recording));
      // A handler may have stopped listening or closed the screen: hear no more of this frame.
      if (!microphone_ || playing_) break;
    }
  }
}

void SpeechRepeater::PlayBack(std::vector<float> recording) {
  std::vector<float> shifted = ShiftPitch(recording, kRate, pitchSemitones);
  recording = {};
  auto made = audio::MakeClip("recording", shifted, kRate, 1);
  if (!made) {
    Log("speech repeater: " + made.error);
    return;
  }
  ClipRef clip = std::move(made.clip);
  // Each recording replaces the last: the source holds the only lasting reference. Without a
  // source the playback is over at the next frame, so the screen's cycle still goes on.
  audio::Source* source = FindPlaybackSource(gameObject());
  if (source) {
    source->clip = clip;
    source->Play();
  }
  playing_ = true;
  playedOn_ = source;
  played_ = clip;
  RaiseEndTalking(clip);
}

void SpeechRepeater::WatchPlayback() {
  if (!playing_) return;
  audio::Source* source = playedOn_.Get();
  if (source && source->isPlaying() && source->clip == played_.lock()) return;
  playing_ = false;
  playedOn_ = {};
  played_.reset();
  // What the microphone caught while the recording played is the recording itself.
  if (microphone_) {
    heard_.clear();
    microphone_->Read(heard_);
    heard_.clear();
    detector_.Resume();
  }
  RaiseEndOfPlayback();
}

audio::Source* FindPlaybackSource(const engine::GameObject& object) {
  if (auto* source = object.GetComponent<audio::Source>()) return source;
  for (auto& child : object.children()) {
    if (!child->activeSelf()) continue;
    if (auto* source = FindPlaybackSource(*child)) return source;
  }
  return nullptr;
}

void SpeechRepeater::RaiseBeginTalking() {
  world().trace().Write("speech", "begin");
  beginTalking.Invoke();
}

void SpeechRepeater::RaiseEndTalking(const ClipRef& clip) {
  char detail[48];
  std::snprintf(detail, sizeof detail, "end %g", clip ? clip->length() : 0.0);
  world().trace().Write("speech", detail);
  endTalking.Invoke(clip);
}

void SpeechRepeater::RaiseEndOfPlayback() {
  world().trace().Write("speech", "played");
  endOfPlayback.Invoke();
}

void SpeechRepeater::Log(const std::string& line) {
  if (auto* log = world().services().Find<device::DeviceLog>())
    log->Write(line);
  else
    world().trace().Write("log", line);
}

}  // namespace speech
