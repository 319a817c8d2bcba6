/*
 * A mutex-guarded ring of stereo frames sits between a producer that pushes and the mixer that
 * drains it. Counters written at each drain, and read without the mutex, give the playback clock,
 * which gains only frames really taken from the ring.
 */
#include "platform/audio/live_stream.h"

#include <algorithm>

#include "platform/audio/format.h"

namespace audio {

namespace {
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// At least one frame, since ring indexes are taken modulo the capacity.
LiveStream::LiveStream(size_t capacityFrames, std::string group)
    : ring_(std::max<size_t>(capacityFrames, 1) * kChannels),
      capacity_(std::max<size_t>(capacityFrames, 1)),
      group_(std::move(group)) {}

size_t LiveStream::Push(std::span<const float> interleaved) {
  if (closed_) return 0;
  std::lock_guard lock(mutex_);
  size_t frames = std::min(interleaved.size() / kChannels, capacity_ - size_);
  for (size_t i = 0; i < frames; ++i) {
    // The next free slot: with capacity 4, read_ 3 and size_ 2, the first new frame lands at 5 % 4
    // = 1.
    size_t at = (read_ + size_ + i) % capacity_;
    ring_[at * 2] = interleaved[i * 2];
    ring_[at * 2 + 1] = interleaved[i * 2 + 1];
  }
  size_ += frames;
  return frames;
}

size_t LiveStream::BufferedFrames() const {
  std::lock_guard lock(mutex_);
  return size_;
}

size_t LiveStream::FreeFrames() const {
  std::lock_guard lock(mutex_);
  return capacity_ - size_;
}

void LiveStream::Close() {
  closed_ = true;
}

double LiveStream::PlayedSeconds() const {
  uint64_t played = played_;
  uint64_t chunk = lastChunk_;
  int64_t since = NowNs() - lastRenderNs_.load();
  // The render just done is being heard now; count in the part of it already out.
  double ahead = static_cast<double>(since) * 1e-9 * kSampleRate;
  // Frames of the last render not yet heard: 4800 played, a last chunk of 480 and 5 ms since (240
  // frames) leave 240, so the clock reads 4560 / 48000 = 0.095 s.
  double back = static_cast<double>(chunk) - std::clamp(ahead, 0.0, static_cast<double>(chunk));
  return std::max(0.0, static_cast<double>(played) - back) / kSampleRate;
}

void LiveStream::Mix(float* out, size_t frames, float gainFrom, float gainTo) {
  if (closed_ || paused_) return;
  std::lock_guard lock(mutex_);
  size_t n = std::min(frames, size_);
  float volume = std::clamp(volume_.load(), 0.0f, 1.0f);
  for (size_t i = 0; i < n; ++i) {
    size_t at = (read_ + i) % capacity_;
    // The ramp spans the frames asked for, not the n available, so running dry does not bring
    // gainTo early.
    float t = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 0;
    float gain = volume * (gainFrom + (gainTo - gainFrom) * t);
    if (out) {
      out[i * 2] += ring_[at * 2] * gain;
      out[i * 2 + 1] += ring_[at * 2 + 1] * gain;
    }
  }
  read_ = (read_ + n) % capacity_;
  size_ -= n;
  played_ += n;
  // Zero when the ring was dry, which leaves PlayedSeconds nothing to interpolate.
  lastChunk_ = n;
  lastRenderNs_ = NowNs();
}

}  // namespace audio
