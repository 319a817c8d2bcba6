/*
 * Carries decoded audio from a worker that calls Work to a player that calls Take, through a ring
 * of interleaved stereo frames under one mutex. The ring holds the track from start_ to start_ +
 * size_, and end_ stays SIZE_MAX until a short read shows where the track stops. A Take from
 * another position empties the ring and raises generation_, which makes Work reposition its reader
 * and drop a block decoded for the old place. Opening, seeking and decoding run outside that
 * mutex.
 */
#include "platform/audio/stream_feed.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/audio/format.h"
#include "platform/audio/stream.h"

namespace audio {
namespace {

constexpr size_t kBlockFrames = 4096;  // decoded at a time

}  // namespace

void StreamFeed::Wake::Notify() {
  {
    // Set under the mutex, so a waiter that checks pending under it cannot miss the change just
    // before it sleeps.
    std::lock_guard guard(mutex);
    pending = true;
  }
  cv.notify_one();
}

StreamFeed::StreamFeed(std::shared_ptr<const Stream> stream, std::shared_ptr<Wake> wake)
    : stream_(std::move(stream)), wake_(std::move(wake)) {}

// Needs mutex_ held. Clearing delivered_ keeps the silence before the first frames at the new
// position from counting as a gap.
void StreamFeed::RepositionLocked(size_t from) {
  EndGapLocked();
  start_ = from;
  read_ = 0;
  size_ = 0;
  ++generation_;
  end_ = SIZE_MAX;
  delivered_ = false;
  wake_->Notify();
}

void StreamFeed::EndGapLocked() {
  if (gapStart_ == SIZE_MAX) return;
  char line[96];
  std::snprintf(line, sizeof line, ": %.2f s of silence at %s, decoding fell behind",
                static_cast<double>(gapLength_) / kSampleRate, TimeAt(gapStart_).c_str());
  reports_.push_back(stream_->path().string() + line);
  gapStart_ = SIZE_MAX;
  gapLength_ = 0;
}

size_t StreamFeed::Take(size_t from, float* out, size_t frames, bool wait) {
  std::unique_lock lock(mutex_);
  if (from != start_) RepositionLocked(from);
  if (wait && size_ < frames && end_ > start_ + size_) {
    // While this is above 0, Work decodes even if more than half of the buffer is still full.
    ++waiting_;
    wake_->Notify();
    filled_.wait(lock, [&] { return size_ >= frames || end_ <= start_ + size_; });
    --waiting_;
  }
  const size_t n = std::min(frames, size_);
  // Zero until Work installs the ring, but size_ is zero then too, so the loop and its modulo are
  // not reached.
  const size_t capacity = ring_.size() / 2;
  for (size_t done = 0; done < n;) {
    // Splits the copy where the ring wraps: with capacity 10, read_ at 8 and n of 5, it copies 2
    // frames, then 3.
    const size_t run = std::min(n - done, capacity - read_);
    std::copy_n(ring_.data() + 2 * read_, 2 * run, out + 2 * done);
    read_ = (read_ + run) % capacity;
    done += run;
  }
  size_ -= n;
  start_ += n;
  if (n > 0) {
    delivered_ = true;
    EndGapLocked();
  }
  if (n < frames && delivered_ && start_ < end_) {
    if (gapStart_ == SIZE_MAX) {
      // start_ has already passed the delivered frames, so this is the first missing one.
      gapStart_ = start_;
      ++gaps_;
    }
    gapLength_ += frames - n;
    gapFrames_ += frames - n;
  }
  return n;
}

bool StreamFeed::EndedAt(size_t position) const {
  std::lock_guard guard(mutex_);
  return end_ != SIZE_MAX && position >= end_;
}

std::string StreamFeed::TakeError() {
  std::lock_guard guard(mutex_);
  return std::exchange(error_, std::string());
}

std::vector<std::string> StreamFeed::TakeGapReports() {
  std::lock_guard guard(mutex_);
  return std::exchange(reports_, {});
}

uint64_t StreamFeed::gaps() const {
  std::lock_guard guard(mutex_);
  return gaps_;
}

uint64_t StreamFeed::gapFrames() const {
  std::lock_guard guard(mutex_);
  return gapFrames_;
}

size_t StreamFeed::BufferedFrames() const {
  std::lock_guard guard(mutex_);
  return size_;
}

bool StreamFeed::Work(const TrackReaderFactory& open) {
  uint64_t generation = 0;
  size_t fillAt = 0;
  size_t room = 0;
  {
    std::lock_guard guard(mutex_);
    generation = generation_;
    // Take moves start_ up and size_ down equally, so this sum holds after unlocking and room can
    // only grow; a reposition breaks both, which the generation check catches.
    fillAt = start_ + size_;
    room = kAheadFrames - size_;
    const bool current = opened_ && readerGeneration_ == generation;
    if (current && (end_ != SIZE_MAX || room < kBlockFrames)) {
      refilling_ = false;
      return false;
    }
    // Decoded in runs, from when half of what is ahead has been played until it is full
    // again, so the worker wakes a few times a second rather than for every block.
    if (current && !refilling_ && room < kAheadFrames / 2 && waiting_ == 0) return false;
    refilling_ = true;
  }
  if (!opened_) {
    // The file is opened here, on the worker: a slow disk holds up no one else.
    reader_ = open ? open(stream_) : std::make_unique<StreamReader>(stream_);
    opened_ = true;
    // Allocated before locking, so Take is held up only for the swap.
    std::vector<float> ring(2 * kAheadFrames);
    std::lock_guard guard(mutex_);
    ring_.swap(ring);
  }
  if (readerGeneration_ != generation) {
    if (reader_ && readerAt_ != fillAt) reader_->Seek(fillAt);
    readerGeneration_ = generation;
    readerAt_ = fillAt;
  }
  const size_t want = std::min(room, kBlockFrames);
  block_.resize(2 * want);
  const size_t got = reader_ ? reader_->Read(block_.data(), want) : 0;
  std::string error = got < want && reader_ ? reader_->TakeError() : std::string();
  if (!reader_) error = stream_->path().string() + ": cannot be read";
  readerAt_ += got;
  {
    std::lock_guard guard(mutex_);
    if (generation_ != generation) return true;  // sought meanwhile: this block is stale
    const size_t capacity = ring_.size() / 2;
    for (size_t done = 0; done < got;) {
      const size_t at = (read_ + size_ + done) % capacity;
      const size_t run = std::min(got - done, capacity - at);
      std::copy_n(block_.data() + 2 * done, 2 * run, ring_.data() + 2 * at);
      done += run;
    }
    size_ += got;
    // Take may have run during decoding, but start_ + size_ is still the track position just after
    // this block.
    if (got < want) end_ = start_ + size_;
    if (!error.empty()) error_ = std::move(error);
  }
  // Also needed when nothing was decoded: a waiting Take must see that end_ is now known.
  filled_.notify_all();
  return true;
}

}  // namespace audio
