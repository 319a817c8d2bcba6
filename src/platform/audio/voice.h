// The playing state of one source: a main clip (restart, delayed start, pause, seek, loop)
// plus one-shots mixed over it, advanced by the sample frames actually rendered.
//
// Every call but MixLocked is for the main thread and takes the lock the voice shares with
// its mixer; the mixer's Render calls MixLocked on the audio thread under that same lock. A
// voice that no mixer plays (a world without an audio system) owns its lock and is moved on
// with Advance, so its state still follows time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/audio/decode_worker.h"
#include "platform/audio/stream_feed.h"

namespace audio {

class Voice {
 public:
  struct Settings {
    float volume = 1;  // applied clamped to 0..1
    bool mute = false;
    bool loop = false;
    std::string group = "master";
    // Its own volume is the phone's volume (a source the settings page sets): the mixer's
    // master volume is not applied again on top of it.
    bool carriesMaster = false;
  };

  // `decoder` keeps its streamed clips decoded ahead; without one (a voice no mixer plays)
  // they only keep time.
  explicit Voice(std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>(),
                 std::shared_ptr<DecodeWorker> decoder = nullptr);
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // A clip other than the current one stops the main clip and rewinds it (one-shots go on).
  void SetClip(std::shared_ptr<const Clip> clip);
  void Configure(const Settings& settings);

  // Starts the main clip from 0 (or from a position sought while stopped) after `delayFrames`
  // of silence. Restarts a clip that plays or is paused. One-shots go on.
  void Play(long long delayFrames = 0);
  // Beyond kMaxOneShots at once the oldest one-shot stops: a child hammering a button must
  // not pile up work for the audio thread.
  static constexpr size_t kMaxOneShots = 32;
  void PlayOneShot(std::shared_ptr<const Clip> clip, float volumeScale);
  // Hold and release the main clip and the one-shots sounding now, keeping their positions.
  void Pause();
  void UnPause();
  // Silences everything and rewinds to 0.
  void Stop();

  // True while the main clip plays or waits out its delay; false while paused and once a clip
  // that does not loop has ended.
  bool isPlaying() const;
  bool isPaused() const;
  size_t OneShotCount() const;
  int64_t positionFrames() const;
  // Seeks the main clip, clamped to 0..its length.
  void SetPosition(long long frames);

  // Moves time on by `frames` without producing sound (voices no mixer renders).
  void Advance(size_t frames);

  // The mixer, with the lock held: adds `frames` frames of this voice's sound to `out`
  // (interleaved stereo; null to only move time), the group gain going linearly from
  // `gainFrom` to `gainTo` across them. With `wait` a streamed clip's decoding is waited for;
  // without, what is not decoded yet is silence and the clip's position holds.
  void MixLocked(float* out, size_t frames, float gainFrom, float gainTo, bool wait);
  const std::string& groupLocked() const { return settings_.group; }
  bool carriesMasterLocked() const { return settings_.carriesMaster; }
  // Why streamed clips stopped early (damaged data), and the gaps where their decoding fell
  // behind, since the last call, one line each.
  std::vector<std::string> TakeErrors();
  // Set when the owning source goes away; the mixer drops released voices.
  void Release();
  bool releasedLocked() const { return released_; }

 private:
  struct OneShot {
    std::shared_ptr<const Clip> clip;
    std::shared_ptr<StreamFeed> feed;  // streamed clips only
    size_t position = 0;
    float scale = 1;
    bool paused = false;
  };

  void TakeFeedError(StreamFeed& feed);
  std::shared_ptr<StreamFeed> FeedFor(const std::shared_ptr<const Clip>& clip) const;

  std::shared_ptr<std::mutex> lock_;
  const std::shared_ptr<DecodeWorker> decoder_;
  Settings settings_;
  std::shared_ptr<const Clip> clip_;
  std::shared_ptr<StreamFeed> feed_;  // the main clip's, when it is streamed
  std::vector<float> scratch_;        // decoded frames on their way into the mix
  std::vector<std::string> errors_;
  size_t position_ = 0;  // frames into the main clip
  long long delayFrames_ = 0;
  bool playing_ = false;  // started: waiting out a delay, sounding or paused
  bool paused_ = false;
  bool released_ = false;
  std::vector<OneShot> oneShots_;
};

}  // namespace audio
