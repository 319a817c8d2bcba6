// A sound or video file opened for reading only when it is a regular file, checked on the open
// descriptor: a pipe or a device named in a scene or a scenario is refused at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace audio {

class MediaFile {
 public:
  // Opens without blocking (a pipe with no writer would hold the open for ever), then checks
  // the descriptor's type. On failure the file reads as closed and `error` says why in a few
  // words ("no such file", "not a regular file", "cannot open (reason)").
  static MediaFile Open(const std::filesystem::path& path, std::string& error);

  MediaFile() = default;
  MediaFile(MediaFile&& other) noexcept;
  MediaFile& operator=(MediaFile&& other) noexcept;
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;
  ~MediaFile();

  explicit operator bool() const { return fd_ >= 0; }
  uint64_t size() const { return size_; }
  // Reads up to `bytes` at `offset`; fewer at the end of the file. False on a read error.
  bool ReadAt(uint64_t offset, void* out, size_t bytes, size_t& got) const;
  // The file as a stdio stream at its start, which then owns it (null if that fails).
  std::FILE* TakeStream();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace audio
