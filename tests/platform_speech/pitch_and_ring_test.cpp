// The pitch shift keeps a recording's length and moves its frequency; the sample ring hands
// samples from a producer thread to a consumer without losing or reordering any it kept.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/speech/pitch_shifter.h"
#include "platform/speech/sample_ring.h"
#include "platform/speech/speech_format.h"

namespace {

std::vector<float> Sine(double hz, double seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * speech::kRate));
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<float>(
        0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / speech::kRate));
  }
  return s;
}

// Frequency from the rising zero crossings of the middle half (away from edge effects).
double Frequency(const std::vector<float>& s) {
  const size_t from = s.size() / 4, to = 3 * s.size() / 4;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
  return crossings / (static_cast<double>(to - from) / speech::kRate);
}

TEST(PitchShift, KeepsTheLengthAndMovesTheFrequencyBySemitones) {
  struct Case {
    double semitones;
    double hz;
  } cases[] = {{0, 300}, {12, 600}, {6, 300 * std::pow(2, 0.5)}, {-12, 150}};
  for (auto c : cases) {
    SCOPED_TRACE(c.semitones);
    auto in = Sine(300, 1.0);
    auto out = speech::ShiftPitch(in, speech::kRate, c.semitones);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_NEAR(Frequency(out), c.hz, c.hz * 0.03);
  }
  EXPECT_EQ(speech::ShiftPitch(Sine(300, 1), speech::kRate, 0), Sine(300, 1)) << "0: as recorded";
  // Lengths the shifter's window does not fill, and the longest recording there is.
  for (double seconds : {0.0, 0.0001, 0.01, 10.0}) {
    auto in = Sine(200, seconds);
    EXPECT_EQ(speech::ShiftPitch(in, speech::kRate, 6).size(), in.size()) << seconds;
  }
}

TEST(SampleRing, AProducerThreadsSamplesArriveInOrderAndAFullRingDropsTheNewest) {
  speech::SampleRing ring(1000);  // rounds up to 1024
  std::vector<float> big(1500, 1.0f);
  EXPECT_EQ(ring.Write(big), 1024u);
  EXPECT_EQ(ring.dropped(), 476u);
  std::vector<float> out;
  ring.ReadAll(out);
  EXPECT_EQ(out.size(), 1024u);

  // The producer sends again what did not fit, so the consumer must see every number once,
  // in order, however the two threads interleave.
  speech::SampleRing shared(256);
  constexpr int kTotal = 100000;
  std::thread producer([&] {
    std::vector<float> piece;
    for (int next = 0; next < kTotal;) {
      piece.clear();
      for (int i = 0; i < 97 && next + i < kTotal; ++i)
        piece.push_back(static_cast<float>(next + i));
      next += static_cast<int>(shared.Write(piece));
    }
  });
  std::vector<float> got;
  while (got.size() < kTotal) shared.ReadAll(got);
  producer.join();
  ASSERT_EQ(got.size(), static_cast<size_t>(kTotal));
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<float>(i));
}

}  // namespace
