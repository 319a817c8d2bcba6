// Shared by the audio tests: generated clips and WAV files written byte by byte, so the
// decoder is checked against files it did not write itself.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/clip.h"

namespace audio_test {

// A stereo clip at 48 kHz: a sine of `hz` at `amplitude` on both channels.
inline std::shared_ptr<const audio::Clip> Tone(std::string name, double hz, double seconds,
                                               float amplitude) {
  auto clip = std::make_shared<audio::Clip>();
  clip->name = std::move(name);
  // Rounded, since a product such as seconds * rate may land just under the whole number.
  const auto frames = static_cast<size_t>(std::lround(seconds * audio::kSampleRate));
  for (size_t i = 0; i < frames; ++i) {
    // The phase comes from the frame index in double, not from a running sum, so rounding errors
    // don't build up over a long clip.
    const auto s =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) /
                                                audio::kSampleRate));
    clip->samples.push_back(s);
    clip->samples.push_back(s);
  }
  return clip;
}

// A clip of constant value, handy where exact sums are checked.
inline std::shared_ptr<const audio::Clip> Level(std::string name, double seconds, float value) {
  auto clip = std::make_shared<audio::Clip>();
  clip->name = std::move(name);
  // Rounding comes before doubling, so the count is always even and holds whole stereo frames: 0.1
  // s gives 4800 frames, 9600 samples.
  clip->samples.assign(2 * static_cast<size_t>(std::lround(seconds * audio::kSampleRate)), value);
  return clip;
}

// The channel is the starting offset and the stride is fixed at 2, so this fits stereo only, with
// channel 0 or 1. An empty span gives 0 instead of dividing by zero.
inline double Rms(std::span<const float> interleaved, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = static_cast<size_t>(channel); i < interleaved.size(); i += 2, ++n) {
    sum += double(interleaved[i]) * interleaved[i];
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// A new layout needs a case in both BitsOf and WavBytes; without the first its header would claim
// 0 bits.
enum class Pcm { U8, S16, S24, S32, F32 };

inline int BitsOf(Pcm f) {
  switch (f) {
    case Pcm::U8:
      return 8;
    case Pcm::S16:
      return 16;
    case Pcm::S24:
      return 24;
    case Pcm::S32:
      return 32;
    case Pcm::F32:
      return 32;
  }
  return 0;
}

// Appends the low bytes of v, lowest first, whatever the host's byte order. Higher bytes are
// dropped, so a negative number cast to uint64_t comes out in two's complement: -2 in two bytes is
// FE FF.
inline void Le(std::vector<unsigned char>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}

// WAV bytes of `frames` frames: channel 0 a 440 Hz sine at 0.5, channel 1 (if any) the same
// at 0.25 and inverted, so a swapped or collapsed channel shows.
inline std::vector<unsigned char> WavBytes(Pcm format, int channels, int rate, size_t frames) {
  const int bits = BitsOf(format);
  const int bytesPerSample = bits / 8;
  std::vector<unsigned char> data;
  for (size_t i = 0; i < frames; ++i) {
    const double base = std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) {
      const double v = c == 0 ? 0.5 * base : -0.25 * base;
      switch (format) {
        case Pcm::U8:
          // 8-bit WAV samples are unsigned with silence at 128: 0.5 becomes 191.5, rounded to 192.
          Le(data, static_cast<uint64_t>(std::lround(128 + v * 127)), 1);
          break;
        case Pcm::S16:
          // For example -0.25 gives -8191.75, rounded to -8192 and stored as 00 E0.
          Le(data, static_cast<uint64_t>(std::lround(v * 32767)), 2);
          break;
        case Pcm::S24:
          Le(data, static_cast<uint64_t>(std::lround(v * 8388607)), 3);
          break;
        case Pcm::S32:
          Le(data, static_cast<uint64_t>(std::llround(v * 2147483647.0)), 4);
          break;
        case Pcm::F32: {
          float f = static_cast<float>(v);
          uint32_t b;
          // Copies the float's bits; a cast would convert its value to an integer.
          std::memcpy(&b, &f, 4);
          Le(data, b, 4);
          break;
        }
      }
    }
  }
  // The samples are built first because the header needs their size. The header is 44 bytes, and
  // clip_loader_test.cpp patches fields in it by offset (sizes at 4 and 40, rate at 24), so its
  // layout must stay put.
  std::vector<unsigned char> out;
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // Counts all that follows this field: WAVE, the 24-byte fmt chunk, the data chunk's 8-byte head
  // and the samples. Ten S16 stereo frames give 36 + 40 = 76.
  Le(out, 4 + 24 + 8 + data.size(), 4);
  tag("WAVE");
  tag("fmt ");
  Le(out, 16, 4);
  // Format tag 3 means IEEE float, 1 integer PCM.
  Le(out, format == Pcm::F32 ? 3 : 1, 2);
  Le(out, static_cast<uint64_t>(channels), 2);
  Le(out, static_cast<uint64_t>(rate), 4);
  // Bytes per second, then bytes per frame: S16 stereo at 48000 gives 192000 and 4.
  Le(out, static_cast<uint64_t>(rate) * channels * bytesPerSample, 4);
  Le(out, static_cast<uint64_t>(channels) * bytesPerSample, 2);
  Le(out, static_cast<uint64_t>(bits), 2);
  tag("data");
  Le(out, data.size(), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A fresh directory for one test's files, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // The process id keeps parallel test runs apart, the counter the directories within one run.
    path_ = std::filesystem::temp_directory_path() /
            ("tp_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path Write(const std::string& name, std::span<const unsigned char> bytes) const {
    auto p = path_ / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. Writing a name again replaces the old contents.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace audio_test
