/*
 * Puts WebRTC's audio processing behind the detector interface. Start configures it once; each
 * Voice call then converts a frame to 16-bit samples in a reused buffer and combines two answers,
 * the voice detection deciding whether to report anything and the noise suppression supplying the
 * number. What it learns carries over between calls, so one instance serves one stream.
 */
#include "platform/speech/voice_detector.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/speech/speech_format.h"

namespace speech {
namespace {

class WebRtcVoiceDetector final : public VoiceDetector {
 public:
  // False when the library refused the configuration.
  bool Start() {
    apm_.reset(webrtc::AudioProcessing::Create());
    if (!apm_ || apm_->noise_suppression()->Enable(true) != 0 ||
        apm_->noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate) != 0 ||
        apm_->voice_detection()->Enable(true) != 0 ||
        apm_->voice_detection()->set_likelihood(webrtc::VoiceDetection::kLowLikelihood) != 0 ||
        apm_->voice_detection()->set_frame_size_ms(10) != 0) {
      return false;
    }
    frame_.sample_rate_hz_ = kRate;
    frame_.num_channels_ = 1;
    frame_.samples_per_channel_ = kFrameSamples;
    return true;
  }

  float Voice(std::span<const float> frame) override {
    const size_t n = std::min(frame.size(), kFrameSamples);
    for (size_t i = 0; i < n; ++i) {
      // Clamping comes before scaling so that a loud sample saturates: 1.2 becomes 32767 instead
      // of overflowing 16 bits.
      frame_.data_[i] =
          static_cast<int16_t>(std::lround(std::clamp(frame[i], -1.0f, 1.0f) * 32767));
    }
    // A short frame is filled up with silence, or the previous frame's samples would still be in
    // the buffer.
    std::fill(frame_.data_ + n, frame_.data_ + kFrameSamples, int16_t{0});
    if (apm_->ProcessStream(&frame_) != webrtc::AudioProcessing::kNoError) return 0;
    if (!apm_->voice_detection()->stream_has_voice()) return 0;
    return apm_->noise_suppression()->speech_probability();
  }

 private:
  std::unique_ptr<webrtc::AudioProcessing> apm_;
  webrtc::AudioFrame frame_;
};

}  // namespace

std::unique_ptr<VoiceDetector> MakeWebRtcVoiceDetector() {
  auto detector = std::make_unique<WebRtcVoiceDetector>();
  // On null, TalkDetector still counts frames but treats each as unvoiced.
  if (!detector->Start()) return nullptr;
  return detector;
}

}  // namespace speech
