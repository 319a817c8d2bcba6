// The mixer's sum: loud mixes are limited to full scale without wrecking quiet ones.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"

namespace {

TEST(Mixer, LimiterKeepsEverySampleInRangeAndRecovers) {
  audio::Mixer mixer;
  std::vector<std::shared_ptr<audio::Voice>> voices;
  for (int i = 0; i < 4; ++i) {
    auto v = mixer.CreateVoice();
    v->SetClip(audio_test::Tone("Loud", 200 + 50 * i, 0.2, 0.9f));
    v->Play();
    voices.push_back(v);
  }
  auto nan = std::make_shared<audio::Clip>();
  nan->name = "Broken";
  nan->samples.assign(2000, std::nanf(""));
  auto broken = mixer.CreateVoice();
  broken->SetClip(nan);
  broken->Play();

  std::vector<float> out(2 * 9600);  // 0.2 s
  mixer.Render(out);
  float peak = 0;
  for (float s : out) {
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::fabs(s));
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.9f);  // limited, not silenced
  // The NaN clip's frames come out as silence.
  const double loud = audio_test::Rms(std::span(out).subspan(2000), 0);
  EXPECT_GT(loud, 0.4);

  // Once the loud voices end, a quiet one is heard at its own level within a second.
  auto quiet = mixer.CreateVoice();
  quiet->SetClip(audio_test::Level("Quiet", 2, 0.25f));
  quiet->Play();
  std::vector<float> later(2 * 48000);
  mixer.Render(later);
  EXPECT_NEAR(later.back(), 0.25f, 1e-3);
}

TEST(Mixer, OneShotPileKeepsTheNewest) {
  audio::Mixer mixer;
  auto v = mixer.CreateVoice();
  // One-shot k plays at level k / 4096: the sum tells which ones are still sounding.
  for (int k = 1; k <= 40; ++k) {
    v->PlayOneShot(audio_test::Level("Tap", 0.1, static_cast<float>(k) / 4096), 1);
  }
  EXPECT_EQ(v->OneShotCount(), audio::Voice::kMaxOneShots);
  std::vector<float> out(20);
  mixer.Render(out);
  float newest = 0;
  for (int k = 40 - static_cast<int>(audio::Voice::kMaxOneShots) + 1; k <= 40; ++k) {
    newest += static_cast<float>(k) / 4096;
  }
  EXPECT_NEAR(out[0], newest, 1e-5);
}

TEST(Mixer, ReleasedVoiceIsNotHeardAndIsCollected) {
  audio::Mixer mixer;
  auto v = mixer.CreateVoice();
  v->SetClip(audio_test::Level("L", 1, 0.5f));
  v->Play();
  v->Release();
  std::vector<float> out(200);
  mixer.Render(out);
  EXPECT_EQ(out[10], 0.0f);
  mixer.Collect();
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

}  // namespace
