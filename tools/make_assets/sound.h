// A mono sound being synthesised at 48 kHz: tones with glides and envelopes, band-limited
// noise, an optional wrap-around for seamless loops, levelling, WAV and Ogg output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tinyphone::assets {

enum class Wave {
  kSine,
  kTriangle,
  kBell,  // sine with quickly fading overtones: soft chimes
  kReed,  // a few odd harmonics: warm melody voice
};

// Times in seconds. The level rises over attack, falls towards sustain with the decay time
// constant, holds until the note ends, then fades with the release time constant.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.0f;
  float release = 0.05f;
};

struct Band {
  float low = 20;      // high-pass corner, Hz
  float high = 20000;  // low-pass corner, Hz
};

// Encodes mono samples as Ogg Vorbis into `bytes`; an empty string or a one-line reason.
std::string EncodeOggVorbis(const std::vector<float>& samples, int rate, const std::string& title,
                            std::string& bytes);

class Sound {
 public:
  static constexpr int kRate = 48000;

  explicit Sound(float seconds, bool looping = false);

  // Frequency glides exponentially from `from` to `to` over the note's length.
  void Tone(float start, float length, float from, float to, float amplitude, Wave wave,
            Envelope envelope);
  // Filtered white noise; the band slides from `from` to `to` over the length.
  void Noise(float start, float length, float amplitude, Band from, Band to, Envelope envelope,
             uint32_t seed);
  void NormalizePeak(float dbfs);
  // Brings the integrated loudness to `lufs` (see loudness.h); a sound that cannot be levelled
  // keeps its reason, and saving it fails with that reason.
  void NormalizeLoudness(float lufs);
  float PeakDbfs() const;

  float Seconds() const { return static_cast<float>(samples_.size()) / kRate; }
  const std::vector<float>& Samples() const { return samples_; }

  // 16-bit PCM mono. Returns an empty string on success, otherwise a one-line reason.
  std::string SaveWav(const std::filesystem::path& path) const;
  // Ogg Vorbis mono with a title tag (long music tracks); the same contract.
  std::string SaveOgg(const std::filesystem::path& path, const std::string& title) const;

 private:
  // The samples as written: clamped, a one-shot's end faded out.
  std::vector<float> Finished() const;
  void Add(int64_t index, float value);

  std::vector<float> samples_;
  bool looping_;
  std::string problem_;  // why it cannot be saved, "" when it can
};

}  // namespace tinyphone::assets
