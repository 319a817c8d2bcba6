// Owns the voices and renders them, summed and limited, as interleaved float stereo at 48 kHz;
// glides output-group volumes between snapshots (named mixes).
//
// Threads: voices and snapshots change on the main thread, Render runs on the output device's
// thread; one lock, held for the short time of a render or a state change, keeps them apart.
// Streamed tracks are decoded ahead by the decoding worker, never under that lock.
// Nothing here reads a clock: positions, delays and transitions advance by the frames
// rendered, so they follow the output device (SDL: the sound card's pace; null device: each
// frame's share of samples) and a headless run never depends on wall time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/decode_worker.h"
#include "platform/audio/live_stream.h"
#include "platform/audio/snapshot.h"
#include "platform/audio/voice.h"

namespace engine {
class Trace;
}

namespace audio {

class Mixer {
 public:
  // `trace` (may be null) receives the snapshot transitions; it must outlive the mixer.
  explicit Mixer(engine::Trace* trace = nullptr);

  // A new voice this mixer renders until it is released.
  std::shared_ptr<Voice> CreateVoice();
  // A sound fed while it plays (a video's soundtrack), in `group`, until it is closed.
  std::shared_ptr<LiveStream> CreateLiveStream(size_t capacityFrames, std::string group = "master");
  // Main thread: forgets released voices, so their clips are freed here, not on the audio
  // thread.
  void Collect();
  size_t VoiceCount() const;

  // Keeps a snapshot under its name (replacing one of the same name) for TransitionTo(name).
  void DefineSnapshot(Snapshot snapshot);
  // Glides every group volume from its current value to the snapshot's over `seconds` of
  // rendered audio (at once for 0 or less); a group the snapshot does not name goes to 1. A
  // transition begun mid-way starts from where the last one had got to. Traces
  // "mixer SNAPSHOT SECONDS".
  void TransitionTo(const Snapshot& snapshot, double seconds);
  // The same for a defined snapshot; false and a one-line `error` for an unknown name.
  bool TransitionTo(std::string_view name, double seconds, std::string& error);
  // The volume the group plays at now (1 for a group no snapshot has named).
  float GroupVolume(std::string_view group) const;
  // Name of the snapshot last transitioned to ("" before any).
  std::string CurrentSnapshot() const;

  // The phone's volume, under every group: the whole mix follows it (clamped to 0..1), except
  // voices whose own volume already is it (Voice::Settings::carriesMaster). A change glides
  // over kMasterGlideFrames of rendered audio, so a dragged slider does not click; set before
  // anything is rendered it holds from the first frame.
  static constexpr long long kMasterGlideFrames = 480;
  void SetMasterVolume(float volume);
  float MasterVolume() const;

  // How a render treats a streamed track that its decoding worker has not got to yet.
  enum class Streams {
    kWaitFor,   // waited for: what is rendered never depends on the machine (null device)
    kNeverWait  // silence there, the track's position held (the sound card's thread)
  };
  // Fills `interleaved` (2 floats a frame) with the next frames of the mix and advances the
  // voices and the transition by that many frames. Peaks over full scale are limited (the
  // gain drops at once and recovers over ~100 ms), so every sample stays within -1..1.
  // Thread-safe; the lock is held only to mix what is already decoded (or, kWaitFor, while
  // waiting for it).
  void Render(std::span<float> interleaved, Streams streams = Streams::kWaitFor);
  // How streamed tracks read their files from now on (tests slow them down).
  void SetTrackReaderFactory(TrackReaderFactory open);
  uint64_t FramesRendered() const;

 private:
  struct Glide {
    float from = 1;
    float to = 1;
  };

  float GainLocked(std::string_view group, long long offset) const;
  float MasterLocked(long long offset) const;
  void LimitLocked(std::span<float> interleaved);

  engine::Trace* const trace_;
  std::shared_ptr<std::mutex> lock_;
  const std::shared_ptr<DecodeWorker> decoder_;
  std::vector<std::shared_ptr<Voice>> voices_;
  std::vector<std::shared_ptr<LiveStream>> streams_;
  std::map<std::string, Snapshot, std::less<>> snapshots_;
  std::map<std::string, float, std::less<>> groupVolumes_;  // targets of the last transition
  std::map<std::string, Glide, std::less<>> glide_;
  long long glideFrames_ = 0;  // length of the running transition, 0 when none runs
  long long glideDone_ = 0;
  std::string snapshot_;
  Glide master_;
  long long masterDone_ = kMasterGlideFrames;  // frames of the master's glide rendered
  float limiterGain_ = 1;
  uint64_t framesRendered_ = 0;
};

}  // namespace audio
