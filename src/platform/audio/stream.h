// Compressed tracks (Ogg Vorbis) decoded while they play: a Stream is what a clip knows about
// its file (length, rate), a StreamReader one playing position in it, so a long track costs
// a decoder's small buffers instead of its whole decoded length in memory.
//
// Threads: opening checks the file on whichever thread loads it; a reader is then used by one
// thread at a time, normally the mixer's decoding worker (see StreamFeed).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/media_file.h"
#include "platform/audio/track_reader.h"

namespace audio {

class Stream {
 public:
  // Reads the file's headers and checks that its first audio decodes. Null and "PATH: reason"
  // in `error` for a missing, unreadable or undecodable file. Its length is what its packets
  // decode to where the last page's position claims otherwise; its title is cut to 4,096 bytes.
  static std::shared_ptr<const Stream> Open(const std::filesystem::path& path, std::string& error);
  // The same on `file`, already opened from `path`.
  static std::shared_ptr<const Stream> Open(const std::filesystem::path& path, MediaFile file,
                                            std::string& error);

  const std::filesystem::path& path() const { return path_; }
  // The file's own title tag, or "".
  const std::string& title() const { return title_; }
  int fileRate() const { return rate_; }
  int fileChannels() const { return channels_; }
  // Length in frames of the mixer's format (48 kHz).
  size_t frames() const { return frames_; }

 private:
  Stream() = default;
  std::filesystem::path path_;
  std::string title_;
  int rate_ = 0;
  int channels_ = 0;
  long long fileFrames_ = 0;
  size_t frames_ = 0;
  friend class StreamReader;
};

class StreamReader final : public TrackReader {
 public:
  // Opens its own decoder on the stream's file; a file gone since the clip was loaded gives a
  // reader that reads nothing, with the reason in error().
  explicit StreamReader(std::shared_ptr<const Stream> stream);
  ~StreamReader() override;
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Decodes the next frames as interleaved float stereo at 48 kHz into `out` (room for
  // 2 * frames floats). Returns how many it wrote; fewer than asked means the track ended,
  // either at its end or where damaged data starts (then error() says so).
  size_t Read(float* out, size_t frames) override;
  // Moves to a frame of the mixer's format (clamped to the length, and to where damage was
  // found: nothing past it plays).
  void Seek(size_t frame) override;
  // Frames of the mixer's format read (or sought to) so far.
  size_t position() const { return position_; }
  // Why reading stopped early, once; "" when it did not.
  std::string TakeError() override;
  bool failed() const { return failed_; }

 private:
  struct Decoder;
  // Ends the track where the damage starts; only the first time is reported.
  bool Damaged(const std::string& what);
  // Pulls one block from the file through the converter into pending_. False at the end.
  bool Refill();

  std::shared_ptr<const Stream> stream_;
  std::unique_ptr<Decoder> decoder_;
  std::vector<float> pending_;  // converted frames not handed out yet (interleaved stereo)
  size_t pendingAt_ = 0;        // floats of pending_ already handed out
  size_t position_ = 0;
  size_t limit_ = 0;  // the length, or where damaged data starts
  bool ended_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace audio
