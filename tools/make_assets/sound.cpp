// Synthesis for the interface sounds and tunes. A looping sound wraps every sample written
// past its end back to the start, so notes ringing over the loop point continue seamlessly.
#include "sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "file_output.h"
#include "loudness.h"

namespace tinyphone::assets {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Level of the envelope at time t into a note that is held for `length` seconds.
float Level(const Envelope& e, float t, float length) {
  auto held = [&e](float at) {
    if (at < e.attack) return at / e.attack;
    float after = at - e.attack;
    return e.sustain + (1.0f - e.sustain) * std::exp(-after / std::max(e.decay, 1e-4f));
  };
  if (t < length) return held(t);
  return held(length) * std::exp(-(t - length) / std::max(e.release, 1e-4f));
}

float Oscillator(Wave wave, float phase, float t) {
  switch (wave) {
    case Wave::kSine:
      return std::sin(phase);
    case Wave::kTriangle: {
      float x = phase / kTwoPi;
      x -= std::floor(x);
      return 4.0f * std::abs(x - 0.5f) - 1.0f;
    }
    case Wave::kBell:
      return std::sin(phase) + 0.35f * std::exp(-t * 9.0f) * std::sin(2.0f * phase) +
             0.18f * std::exp(-t * 16.0f) * std::sin(3.01f * phase);
    case Wave::kReed:
      return std::sin(phase) + 0.22f * std::sin(3.0f * phase) + 0.08f * std::sin(5.0f * phase);
  }
  return 0.0f;
}

// One-pole smoothing coefficient for a corner frequency.
float PoleFor(float hz) {
  return 1.0f - std::exp(-kTwoPi * hz / Sound::kRate);
}

}  // namespace

Sound::Sound(float seconds, bool looping)
    : samples_(static_cast<size_t>(std::lround(seconds * kRate))), looping_(looping) {}

void Sound::Add(int64_t index, float value) {
  auto size = static_cast<int64_t>(samples_.size());
  if (size == 0) return;
  if (looping_) {
    index %= size;
    if (index < 0) index += size;
  } else if (index < 0 || index >= size) {
    return;
  }
  samples_[static_cast<size_t>(index)] += value;
}

void Sound::Tone(float start, float length, float from, float to, float amplitude, Wave wave,
                 Envelope envelope) {
  // Ring until the release has fallen by about 60 dB.
  float total = length + envelope.release * 7.0f;
  auto first = static_cast<int64_t>(std::lround(start * kRate));
  auto count = static_cast<int64_t>(total * kRate);
  float phase = 0;
  float ratio = to / from;
  for (int64_t i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / kRate;
    float along = std::min(t / std::max(length, 1e-4f), 1.0f);
    float hz = from * std::pow(ratio, along);
    Add(first + i, amplitude * Level(envelope, t, length) * Oscillator(wave, phase, t));
    phase += kTwoPi * hz / kRate;
    if (phase > kTwoPi * 64) phase -= kTwoPi * 64;
  }
}

void Sound::Noise(float start, float length, float amplitude, Band from, Band to, Envelope envelope,
                  uint32_t seed) {
  float total = length + envelope.release * 7.0f;
  auto first = static_cast<int64_t>(std::lround(start * kRate));
  auto count = static_cast<int64_t>(total * kRate);
  uint32_t state = seed ? seed : 0x9e3779b9u;
  float low1 = 0, low2 = 0, highState = 0;
  for (int64_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    float t = static_cast<float>(i) / kRate;
    float along = std::min(t / std::max(length, 1e-4f), 1.0f);
    float lowHz = from.low * std::pow(to.low / from.low, along);
    float highHz = from.high * std::pow(to.high / from.high, along);
    // Two low-pass poles for a gentler top, one high-pass pole to take the rumble out.
    float kHigh = PoleFor(highHz);
    low1 += kHigh * (white - low1);
    low2 += kHigh * (low1 - low2);
    highState += PoleFor(lowHz) * (low2 - highState);
    float band = low2 - highState;
    Add(first + i, amplitude * Level(envelope, t, length) * band);
  }
}

float Sound::PeakDbfs() const {
  float peak = 0;
  for (float s : samples_) peak = std::max(peak, std::abs(s));
  return peak > 0 ? 20.0f * std::log10(peak) : -200.0f;
}

void Sound::NormalizePeak(float dbfs) {
  assets::NormalizePeak(samples_, dbfs);
}

void Sound::NormalizeLoudness(float lufs) {
  if (std::string reason = assets::NormalizeLoudness(samples_, kRate, lufs); !reason.empty()) {
    problem_ = reason;
  }
}

std::string Sound::SaveWav(const std::filesystem::path& path) const {
  if (!problem_.empty()) return path.string() + ": " + problem_;
  std::string out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  auto dataBytes = static_cast<uint32_t>(samples_.size() * 2);
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(dataBytes);
  for (float s : Finished()) {
    auto v = static_cast<int32_t>(std::lround(s * 32767.0f));
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return ReplaceFile(path, out);
}

std::string Sound::SaveOgg(const std::filesystem::path& path, const std::string& title) const {
  if (!problem_.empty()) return path.string() + ": " + problem_;
  std::string bytes;
  if (std::string error = EncodeOggVorbis(Finished(), kRate, title, bytes); !error.empty()) {
    return path.string() + ": " + error;
  }
  return ReplaceFile(path, bytes);
}

std::vector<float> Sound::Finished() const {
  std::vector<float> out(samples_.size());
  // A one-shot sound whose last note still rings at the end is faded over its final 8 ms,
  // so it never stops with a click. A loop's end joins its start and is left alone.
  const size_t fade = looping_ ? 0 : std::min<size_t>(samples_.size(), kRate / 125);
  for (size_t i = 0; i < samples_.size(); ++i) {
    float s = samples_[i];
    size_t left = samples_.size() - i;
    if (left <= fade) s *= static_cast<float>(left - 1) / static_cast<float>(fade);
    out[i] = std::clamp(s, -1.0f, 1.0f);
  }
  return out;
}

}  // namespace tinyphone::assets
