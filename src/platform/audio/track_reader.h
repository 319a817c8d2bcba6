// What the decoding worker reads a streamed track through: the file's own decoder
// (StreamReader), or a stand-in made by a test to slow its reads down.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace audio {

class Stream;

class TrackReader {
 public:
  virtual ~TrackReader() = default;
  // Interleaved float stereo at 48 kHz into `out`; fewer frames than asked means the track
  // ended there (at its end, or where damaged data starts).
  virtual size_t Read(float* out, size_t frames) = 0;
  virtual void Seek(size_t frame) = 0;
  // Why reading stopped early, once; "" when it did not.
  virtual std::string TakeError() = 0;
};

// Opens a reader on a stream; called on the decoding worker, so it may touch the disk.
using TrackReaderFactory =
    std::function<std::unique_ptr<TrackReader>(const std::shared_ptr<const Stream>&)>;

}  // namespace audio
