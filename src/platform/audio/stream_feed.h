// One playing position in a streamed track, decoded ahead by the mixer's decoding worker into a
// buffer that the sound card's thread only copies from: file reads, seeks and decoding never
// happen under the mixer's lock, so a slow disk cannot stall a frame nor the sound card.
//
// The voice asks for frames from a position; while the buffer holds them it gets them, and a
// position the buffer does not start at (a seek, a loop, a restart) is handed to the worker,
// which repositions its reader and fills again. Until then the voice plays silence and holds
// its position. Running dry after sound has come is a gap: counted, and reported once it ends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/track_reader.h"

namespace audio {

class Stream;

class StreamFeed {
 public:
  // How far ahead the worker decodes.
  static constexpr size_t kAheadFrames = 48000;

  // Wakes the worker after a repositioning; shared with it so a feed may outlive the mixer.
  struct Wake {
    std::mutex mutex;
    std::condition_variable cv;
    bool pending = false;
    void Notify();
  };

  StreamFeed(std::shared_ptr<const Stream> stream, std::shared_ptr<Wake> wake);
  StreamFeed(const StreamFeed&) = delete;
  StreamFeed& operator=(const StreamFeed&) = delete;

  // ---- the voice (audio thread, or the null device's renders on the main thread) ----
  // Copies up to `frames` frames from track position `from` into `out` (interleaved stereo)
  // and returns how many; 0 while the worker has not yet got there. With `wait`, blocks until
  // the frames are decoded or the track has ended (renders that must not depend on the
  // machine's speed).
  size_t Take(size_t from, float* out, size_t frames, bool wait);
  // True once reading has stopped at or before `position` (the end, or damaged data).
  bool EndedAt(size_t position) const;
  // Why reading stopped early, once the voice has got there; "" when it did not.
  std::string TakeError();
  // The gaps that have ended since the last call, one line each.
  std::vector<std::string> TakeGapReports();
  uint64_t gaps() const;
  uint64_t gapFrames() const;

  // ---- the decoding worker ----
  // Does one piece of work (open, reposition, decode a block) through `open`. False when
  // there was nothing to do: the buffer is full or the track has ended.
  bool Work(const TrackReaderFactory& open);
  size_t BufferedFrames() const;

 private:
  // Under mutex_: starts the buffer over at `from` and asks the worker to go there.
  void RepositionLocked(size_t from);
  void EndGapLocked();

  const std::shared_ptr<const Stream> stream_;
  const std::shared_ptr<Wake> wake_;

  mutable std::mutex mutex_;
  std::condition_variable filled_;
  std::vector<float> ring_;     // kAheadFrames * 2 samples, made by the worker
  size_t read_ = 0;             // ring index of the first buffered frame
  size_t size_ = 0;             // frames buffered
  size_t start_ = 0;            // track position of the first buffered frame
  uint64_t generation_ = 0;     // bumped by each repositioning
  size_t end_ = SIZE_MAX;       // where reading stopped, once known (for this generation)
  bool delivered_ = false;      // sound has come since the last repositioning
  size_t gapStart_ = SIZE_MAX;  // track position where the running gap began
  size_t gapLength_ = 0;        // output frames of silence in the running gap
  uint64_t gaps_ = 0;
  uint64_t gapFrames_ = 0;
  std::vector<std::string> reports_;
  std::string error_;
  int waiting_ = 0;  // Takes waiting for frames: the worker decodes for them at once

  // Worker only.
  std::unique_ptr<TrackReader> reader_;
  bool opened_ = false;
  uint64_t readerGeneration_ = 0;
  size_t readerAt_ = 0;  // the reader's track position
  bool refilling_ = false;
  std::vector<float> block_;
};

}  // namespace audio
