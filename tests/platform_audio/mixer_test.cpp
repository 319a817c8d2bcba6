// The mixer's sum: loud mixes are limited to full scale without wrecking quiet ones.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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

// The phone's volume is under every kind of sound: a plain voice, a group with its own snapshot
// volume and its own source volume on top (the music), a live stream (a video's sound), and a
// voice whose own volume already is the phone's (heard at it once, not squared).
TEST(Mixer, MasterVolumeScalesEveryKindOfSoundOnce) {
  struct Kind {
    const char* what;
    std::function<void(audio::Mixer&, float master)> start;
  };
  const float level = 0.4f;
  const std::vector<Kind> kinds = {
      {"a click",
       [&](audio::Mixer& m, float) {
         auto v = m.CreateVoice();
         v->SetClip(audio_test::Level("Click", 1, level));
         v->Play();
       }},
      {"music at its own volume in a dipped group",
       [&](audio::Mixer& m, float) {
         m.TransitionTo(audio::Snapshot{"Normal", {{"music", 0.5f}}}, 0);
         auto v = m.CreateVoice();
         v->Configure(audio::Voice::Settings{0.8f, false, false, "music"});
         v->SetClip(audio_test::Level("Song", 1, level));
         v->Play();
       }},
      {"a video's sound",
       [&](audio::Mixer& m, float) {
         auto s = m.CreateLiveStream(48000);
         std::vector<float> samples(2 * 48000, level);
         s->Push(samples);
       }},
      {"a source the settings page sets",
       [&](audio::Mixer& m, float master) {
         auto v = m.CreateVoice();
         v->Configure(audio::Voice::Settings{master, false, false, "master", true});
         v->SetClip(audio_test::Level("Backsound", 1, level));
         v->Play();
       }},
  };
  for (const Kind& kind : kinds) {
    auto heard = [&](float master) {
      audio::Mixer mixer;
      // Kept alive by the mixer until collected; the test's own handles are not needed.
      mixer.SetMasterVolume(master);
      kind.start(mixer, master);
      std::vector<float> out(2 * 4800);
      mixer.Render(out);
      return out.back();
    };
    const float full = heard(1);
    ASSERT_GT(full, 0.1f) << kind.what;
    EXPECT_EQ(heard(0), 0.0f) << kind.what;
    EXPECT_NEAR(heard(0.5f) / full, 0.5f, 1e-4) << kind.what;  // -6 dB
  }
}

TEST(Mixer, MasterVolumeChangeGlidesInsteadOfJumping) {
  audio::Mixer mixer;
  auto v = mixer.CreateVoice();
  v->SetClip(audio_test::Level("Tone", 1, 0.5f));
  v->Play();
  std::vector<float> out(2 * 2000);
  mixer.Render(out);
  mixer.SetMasterVolume(0);
  mixer.Render(out);
  // No step larger than the glide's per-frame slope, and silent once the glide has run.
  float largest = 0;
  for (size_t i = 2; i < out.size(); i += 2) largest = std::max(largest, out[i - 2] - out[i]);
  EXPECT_LT(largest, 0.5f / audio::Mixer::kMasterGlideFrames * 1.01f);
  EXPECT_EQ(out[2 * audio::Mixer::kMasterGlideFrames], 0.0f);
  EXPECT_EQ(out.back(), 0.0f);
}
