// The speech repeater's costs and delays: the detection chain per 10 ms frame (WebRTC, the
// shipped one, and SpeexDSP's preprocessor, the other candidate, on the same chain), how each
// fares on the voice fixtures, the delays the child notices in simulated time (voice onset to
// begin-talking, voice end to the start of playback) and the pitch shift per second of
// recording.
#include <benchmark/benchmark.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/source.h"
#include "platform/device/device_log.h"
#include "platform/engine/world.h"
#include "platform/speech/pitch_shifter.h"
#include "platform/speech/simulated_microphone.h"
#include "platform/speech/speech_format.h"
#include "platform/speech/speech_repeater.h"
#include "platform/speech/talk_detector.h"

namespace {

struct Fixture {
  std::vector<float> samples;
  double onset = -1, end = -1;
};

Fixture Load(const std::string& name) {
  const std::string base = std::string(TINYPHONE_SOURCE_DIR) + "/tests/platform_speech/data/";
  Fixture f;
  std::string error;
  f.samples = speech::SimulatedMicrophone::LoadFile(base + name + ".wav", error);
  std::ifstream times(base + name + ".txt");
  std::string key;
  double value = 0;
  while (times >> key >> value) (key == "onset" ? f.onset : f.end) = value;
  return f;
}

// SpeexDSP's preprocessor: its noise suppression, then its voice-activity decision, with the
// start and continue probabilities that did best on the fixtures (its defaults, 35 and 20,
// call the steady fan a voice throughout).
class SpeexVoiceDetector final : public speech::VoiceDetector {
 public:
  SpeexVoiceDetector() : state_(speex_preprocess_state_init(speech::kFrameSamples, speech::kRate)) {
    int on = 1, start = 90, keep = 70;
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_VAD, &on);
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_PROB_START, &start);
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_PROB_CONTINUE, &keep);
  }
  ~SpeexVoiceDetector() override { speex_preprocess_state_destroy(state_); }
  float Voice(std::span<const float> frame) override {
    for (size_t i = 0; i < speech::kFrameSamples; ++i) {
      buffer_[i] = static_cast<spx_int16_t>(std::clamp(frame[i], -1.0f, 1.0f) * 32767);
    }
    return speex_preprocess_run(state_, buffer_) != 0 ? 1.0f : 0.0f;
  }

 private:
  SpeexPreprocessState* state_;
  spx_int16_t buffer_[speech::kFrameSamples];
};

speech::TalkDetector::DetectorFactory Backend(int which) {
  if (which == 0) return speech::MakeWebRtcVoiceDetector;
  return [] { return std::make_unique<SpeexVoiceDetector>(); };
}

// Arg 0: WebRTC, 1: SpeexDSP. Time per 10 ms frame, and how the backend did on the fixtures:
// false begins in noise alone, onset-to-begin and end-to-end-talking in milliseconds (averaged
// over the two speech fixtures), and talks found in them (2 is right).
void BM_DetectionFrame(benchmark::State& state) {
  const auto factory = Backend(static_cast<int>(state.range(0)));
  const Fixture quiet = Load("speech_quiet_room"), noisy = Load("speech_in_noise"),
                noise = Load("noise_only");
  double onsetDelay = 0, endDelay = 0, talks = 0;
  for (const Fixture* f : {&quiet, &noisy}) {
    speech::TalkDetector detector(factory);
    bool begun = false, ended = false;
    for (auto& e : detector.Feed(f->samples)) {
      const double at = static_cast<double>(e.frame + 1) * speech::kFrameSeconds;
      if (e.kind == speech::TalkEvent::Kind::Begin && !begun) onsetDelay += (at - f->onset) / 2;
      if (e.kind == speech::TalkEvent::Kind::End && !ended) endDelay += (at - f->end) / 2;
      (e.kind == speech::TalkEvent::Kind::Begin ? begun : ended) = true;
      talks += e.kind == speech::TalkEvent::Kind::End;
    }
  }
  speech::TalkDetector noiseOnly(factory);
  const auto falseBegins = static_cast<double>(noiseOnly.Feed(noise.samples).size());

  speech::TalkDetector detector(factory);
  const auto& samples = noisy.samples;
  size_t at = 0;
  for (auto _ : state) {
    if (at + speech::kFrameSamples > samples.size()) at = 0;
    benchmark::DoNotOptimize(detector.Feed(std::span(samples).subspan(at, speech::kFrameSamples)));
    at += speech::kFrameSamples;
  }
  state.counters["falseBeginsInNoise"] = falseBegins;
  state.counters["onsetToBeginMs"] = onsetDelay * 1000;
  state.counters["endToEndTalkingMs"] = endDelay * 1000;
  state.counters["talksFound"] = talks;
}
BENCHMARK(BM_DetectionFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the child notices, through the repeater on the simulated microphone at 60 frames a
// second: voice onset to begin-talking, voice end to the start of playback (simulated ms).
// Arg: the fixture, quiet and noisy rooms, each with a sudden and then a soft start.
void BM_DelaysInSimulatedTime(benchmark::State& state) {
  constexpr const char* kFixtures[] = {"speech_quiet_room", "speech_in_noise",
                                       "soft_start_quiet_room", "soft_start_in_noise"};
  const Fixture f = Load(kFixtures[state.range(0)]);
  double onsetDelay = 0, playbackDelay = 0;
  for (auto _ : state) {
    speech::SimulatedMicrophone mic;
    engine::World world;
    device::DeviceLog log(world.trace());
    world.services().Provide(&log);
    world.services().Provide<speech::Microphone>(&mic);
    world.AddTicker(&mic);
    speech::SpeechRepeater* repeater = nullptr;
    world.Build([&] {
      auto& core = world.CreateRoot("core");
      core.AddComponent<audio::Source>();
      repeater = &core.AddComponent<speech::SpeechRepeater>();
    });
    world.trace().KeepLines(true);
    repeater->StartListening();
    world.Frame();
    const double start = world.time().realtimeSinceStartup;
    mic.Play(f.samples);
    for (int i = 0; i < 600 && !repeater->isPlayingBack(); ++i) world.Frame();
    for (auto& line : world.trace().Lines()) {
      if (line.kind == "speech" && line.detail == "begin") onsetDelay = line.time - start - f.onset;
      if (line.kind == "sound" && line.detail.ends_with("restart"))
        playbackDelay = line.time - start - f.end;
    }
    world.RemoveTicker(&mic);
  }
  state.counters["onsetToBeginMs"] = onsetDelay * 1000;
  state.counters["voiceEndToPlaybackMs"] = playbackDelay * 1000;
}
BENCHMARK(BM_DelaysInSimulatedTime)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pitch shift of a 10 s recording; the counter gives the cost per second of recording.
void BM_PitchShift(benchmark::State& state) {
  const Fixture f = Load("speech_quiet_room");
  std::vector<float> recording;
  while (recording.size() < 10u * speech::kRate) {
    recording.insert(recording.end(), f.samples.begin(), f.samples.end());
  }
  recording.resize(10u * speech::kRate);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        speech::ShiftPitch(recording, speech::kRate, speech::SpeechRepeater::kCheerfulSemitones));
  }
  // Seconds of work per second of recording (printed as a time).
  state.counters["perSecondOfRecording"] = benchmark::Counter(
      10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PitchShift)->Unit(benchmark::kMillisecond);

}  // namespace
