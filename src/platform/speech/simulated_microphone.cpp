/*
 * Tick turns frame time into a count of samples, moves through the sound by that many and, while
 * capturing, queues them for Read to drain. Start and Stop both empty that queue but leave the
 * playing position alone, so a capture begun midway hears only the rest of the sound.
 */
#include "platform/speech/simulated_microphone.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/clip_loader.h"
#include "platform/speech/speech_format.h"

namespace speech {

void SimulatedMicrophone::Play(std::vector<float> samples) {
  sound_ = std::move(samples);
  position_ = 0;
}

std::vector<float> SimulatedMicrophone::LoadFile(const std::filesystem::path& path,
                                                 std::string& error) {
  auto loaded = audio::LoadClip(path);
  if (!loaded) {
    error = loaded.error;
    return {};
  }
  std::vector<float> mono;
  if (!audio::ConvertSamples(loaded.clip->samples, audio::kSampleRate, audio::kChannels, kRate, 1,
                             mono, error)) {
    error = path.string() + ": " + error;
    return {};
  }
  if (mono.empty()) error = path.string() + ": too short to hear";
  return mono;
}

bool SimulatedMicrophone::Start(std::string&) {
  capturing_ = true;
  failure_.clear();
  captured_.clear();
  return true;
}

void SimulatedMicrophone::Stop() {
  capturing_ = false;
  captured_.clear();
}

void SimulatedMicrophone::Read(std::vector<float>& out) {
  out.insert(out.end(), captured_.begin(), captured_.end());
  captured_.clear();
}

void SimulatedMicrophone::Tick(const engine::Time& time) {
  // At 1/60 s, frames yield 266, 267, 267 samples: the carried 0.67, then 0.33, adds up to a whole
  // one.
  const double exact = std::max(0.0, time.unscaledDeltaTime) * kRate + carry_;
  // A 1/60 s frame is a hair under 266.67 samples in floating point: do not lose one to it.
  const auto whole = static_cast<size_t>(std::floor(exact + 1e-6));
  // The nudge can round up past the exact value, which would leave a negative carry.
  carry_ = std::max(0.0, exact - static_cast<double>(whole));
  const size_t fromSound = std::min(whole, sound_.size() - position_);
  if (capturing_) {
    auto first = sound_.begin() + static_cast<long>(position_);
    captured_.insert(captured_.end(), first, first + static_cast<long>(fromSound));
    // Silence fills the frame's remainder, so captured length keeps pace with time.
    captured_.resize(captured_.size() + (whole - fromSound), 0.0f);
  }
  position_ += fromSound;
  // Position returns to 0 with the emptied sound, or the unsigned subtraction above would wrap.
  if (position_ == sound_.size() && !sound_.empty()) {
    sound_ = {};
    position_ = 0;
  }
}

}  // namespace speech
