// The committed voice fixtures (tests/platform_speech/data, made by tools/make_speech_fixtures.py
// from espeak-ng speech): 16 kHz mono, with where the voice starts and ends in each.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/speech/simulated_microphone.h"
#include "platform/speech/speech_format.h"

namespace speech_test {

struct Fixture {
  std::string name;
  std::vector<float> samples;
  double onset = -1;  // seconds; -1 for a fixture without a voice
  double end = -1;
};

inline std::string DataPath(const std::string& file) {
  return std::string(TINYPHONE_SOURCE_DIR) + "/tests/platform_speech/data/" + file;
}

inline Fixture LoadFixture(const std::string& name) {
  Fixture f{name, {}, -1, -1};
  std::string error;
  f.samples = speech::SimulatedMicrophone::LoadFile(DataPath(name + ".wav"), error);
  EXPECT_TRUE(error.empty()) << error;
  std::ifstream times(DataPath(name + ".txt"));
  std::string key;
  double value = 0;
  while (times >> key >> value) (key == "onset" ? f.onset : f.end) = value;
  return f;
}

// The fixture's room without the voice (what comes before it), repeated to `seconds`. A
// microphone always hears its room; the noise suppressor learns it before anyone talks.
inline std::vector<float> Room(const Fixture& f, double seconds) {
  const auto before = static_cast<size_t>(f.onset * speech::kRate) - speech::kFrameSamples;
  std::vector<float> out(static_cast<size_t>(seconds * speech::kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = f.samples[i % before];
  return out;
}

inline std::vector<float> Silence(double seconds) {
  return std::vector<float>(static_cast<size_t>(seconds * speech::kRate), 0.0f);
}

inline std::vector<float> Concat(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace speech_test
