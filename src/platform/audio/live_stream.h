// A sound fed while it plays, such as a video's soundtrack: a worker thread pushes samples in
// the mixer's format as it decodes them, the mixer plays them as they come, and the frames
// played so far are the clock a video's pictures follow.
//
//   auto stream = mixer.CreateLiveStream(kSampleRate);   // room for one second
//   stream->Push(samples);                               // worker: what fits is taken
//   double seconds = stream->PlayedSeconds();            // any thread
//   stream->Close();                                     // the mixer lets it go
//
// Running dry plays silence and holds the clock, so pictures wait for late sound rather than
// run ahead of it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace audio {

class LiveStream {
 public:
  LiveStream(size_t capacityFrames, std::string group);
  LiveStream(const LiveStream&) = delete;
  LiveStream& operator=(const LiveStream&) = delete;

  // Any thread. Takes as many whole frames of `interleaved` (stereo) as there is room for and
  // returns how many; nothing once closed.
  size_t Push(std::span<const float> interleaved);
  size_t BufferedFrames() const;
  size_t FreeFrames() const;
  void SetPaused(bool paused) { paused_ = paused; }
  void SetVolume(float volume) { volume_ = volume; }
  // Stops it sounding; the mixer forgets it at its next collection.
  void Close();
  bool closed() const { return closed_; }

  // Seconds played, moved on smoothly between the mixer's renders by the time since the last
  // one (never past what that render played).
  double PlayedSeconds() const;
  uint64_t PlayedFrames() const { return played_; }

  // The mixer, on the audio thread: adds `frames` frames to `out` at the group's gain.
  void Mix(float* out, size_t frames, float gainFrom, float gainTo);
  const std::string& group() const { return group_; }

 private:
  mutable std::mutex mutex_;
  std::vector<float> ring_;  // capacity * 2 samples
  size_t capacity_;
  size_t read_ = 0;  // frame index
  size_t size_ = 0;  // frames buffered
  std::string group_;
  std::atomic<bool> paused_{false};
  std::atomic<bool> closed_{false};
  std::atomic<float> volume_{1};
  std::atomic<uint64_t> played_{0};
  std::atomic<uint64_t> lastChunk_{0};
  std::atomic<int64_t> lastRenderNs_{0};
};

}  // namespace audio
