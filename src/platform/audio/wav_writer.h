// Streams interleaved float stereo at 48 kHz into a WAV file (16-bit PCM or 32-bit float).
// The header is brought up to date after every append: a killed run leaves a playable file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace audio {

enum class WavEncoding { Pcm16, Float32 };

class WavWriter {
  struct Key {};  // made only by Create

 public:
  // Creates (or truncates) the file; null and "PATH: reason" in `error` when it cannot.
  static std::unique_ptr<WavWriter> Create(const std::filesystem::path& path, WavEncoding encoding,
                                           std::string& error);
  WavWriter(Key, std::filesystem::path path, WavEncoding encoding, std::FILE* file);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False and "PATH: reason" when the disk refuses; nothing written before is lost.
  bool Append(std::span<const float> interleaved, std::string& error);
  // Flushes and closes; later appends fail.
  bool Close(std::string& error);
  uint64_t framesWritten() const { return frames_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  bool WriteHeader();

  std::filesystem::path path_;
  WavEncoding encoding_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  uint64_t frames_ = 0;
};

}  // namespace audio
