// The sound manager as heard through the null output device: restart cuts off and starts over,
// one-shot mixes over without touching the source, click and effect sources play together.
#include "shell/sound_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>

#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/engine/world.h"

namespace {

using Clip = SoundManager::ClipRef;

// A clip of one constant level, so what the mix holds at a moment says what was sounding.
Clip Level(const char* name, double seconds, float value) {
  // Samples are interleaved left and right, hence two per frame. Rounding keeps a product that
  // falls just under a whole number from losing a frame.
  auto clip = std::make_shared<audio::Clip>();
  clip->name = name;
  clip->samples.assign(2 * static_cast<size_t>(std::lround(seconds * audio::kSampleRate)), value);
  return clip;
}

// Sound is checked by its sum: the clips have different constant levels, so 0.375 in the mix can
// only be the click's 0.25 with the effect's 0.125. Time advances only through world_.Frame(),
// which makes the moments repeatable.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_ = std::make_unique<audio::AudioSystem>(world_);
    // Kept from before the first frame, so that time 0 in At is the first sample rendered.
    audio_->nullDevice()->KeepRendered(true);
    world_.Build([&] {
      auto& root = world_.CreateRoot("Sound");
      sound_ = &root.AddComponent<SoundManager>();
      // The child names matter: they open the trace lines compared in
      // EachOperationUsesItsSourceAndClip.
      sound_->clickSound = &root.AddChild("clickSound").AddComponent<audio::Source>();
      sound_->effectSound = &root.AddChild("effectSound").AddComponent<audio::Source>();
      sound_->backsound = &root.AddChild("backsound").AddComponent<audio::Source>();
      // click_ comes first because Click() without a clip plays the first entry.
      sound_->clickClip = {click_, Level("click_menu", 0.2, 0.05f), Level("shutter", 0.2, 0.05f)};
      sound_->effectClip = {effect_};
      sound_->backsoundClip = {Level("backsound", 1, 0.01f)};
    });
  }
  // The objects go while the audio system still exists, and the audio system goes before the world
  // it was built on. SoundManager::Play() is static, so this manager must also be gone before the
  // next test builds its own.
  void TearDown() override {
    world_.roots().front()->Destroy();
    world_.Frame();
    audio_.reset();
  }
  // One frame is a sixtieth of a second, so 0.1 s is 6 frames.
  void Seconds(double s) {
    for (int i = 0; i < std::lround(s * 60); ++i) world_.Frame();
  }
  // The left channel of the mix at `t` seconds after the first rendered sample.
  float At(double t) const {
    auto mix = audio_->nullDevice()->rendered();
    size_t i = 2 * static_cast<size_t>(std::lround(t * audio::kSampleRate));
    // A moment past the end of the recording gives NAN, which fails any EXPECT_NEAR, so it cannot
    // be taken for silence.
    return i < mix.size() ? mix[i] : NAN;
  }

  engine::World world_;
  std::unique_ptr<audio::AudioSystem> audio_;
  SoundManager* sound_ = nullptr;
  Clip click_ = Level("click", 0.2, 0.25f);
  Clip effect_ = Level("effect", 0.5, 0.125f);
};

TEST_F(SoundManagerTest, TwoRestartsAreHeardAsOneClickThatStartsOver) {
  world_.Frame();
  sound_->Click();
  Seconds(0.1);
  sound_->Click();
  Seconds(0.5);
  // One frame ran before the click, so the click starts at 1/60 s. The restart 0.1 s later makes
  // it end at 0.3 s instead of 0.2 s. Each probe lies about 0.05 s from the nearest change, well
  // clear of a frame's error.
  const double start = 1.0 / 60;
  EXPECT_NEAR(At(start + 0.05), 0.25f, 1e-4);
  EXPECT_NEAR(At(start + 0.15), 0.25f, 1e-4) << "never two clicks at once";
  EXPECT_NEAR(At(start + 0.25), 0.25f, 1e-4) << "the second started the clip over";
  EXPECT_NEAR(At(start + 0.35), 0.0f, 1e-4) << "over 0.2 s after the second start";
}

TEST_F(SoundManagerTest, AOneShotMixesOverTheClickAndLeavesTheSourceAlone) {
  world_.Frame();
  sound_->Click();
  Seconds(0.1);
  Clip pop = Level("pop", 0.2, 0.5f);
  sound_->Click(pop, 0.5f);
  Seconds(0.5);
  // The click sounds from 0 to 0.2 s after start and the pop from 0.1 to 0.3 s. So 0.15 holds
  // both, 0.25 the pop alone at 0.5 * 0.5, and 0.35 neither.
  const double start = 1.0 / 60;
  EXPECT_NEAR(At(start + 0.05), 0.25f, 1e-4);
  EXPECT_NEAR(At(start + 0.15), 0.25f + 0.25f, 1e-4) << "mixed over, at half volume";
  EXPECT_NEAR(At(start + 0.25), 0.25f, 1e-4) << "the click was not cut off by it";
  EXPECT_NEAR(At(start + 0.35), 0.0f, 1e-4);
  EXPECT_EQ(sound_->clickSound->clip, click_);
}

TEST_F(SoundManagerTest, ClickAndEffectAtTheSameMomentPlayTogether) {
  world_.Frame();
  sound_->Click();
  sound_->Effect();
  Seconds(0.5);
  const double start = 1.0 / 60;
  EXPECT_NEAR(At(start + 0.1), 0.25f + 0.125f, 1e-4);
  // The 0.2 s click is over by now, while the 0.5 s effect still sounds.
  EXPECT_NEAR(At(start + 0.3), 0.125f, 1e-4);
}

TEST_F(SoundManagerTest, SourceVolumeAppliesToRestartAndOneShot) {
  sound_->clickSound->SetVolume(0.5f);
  world_.Frame();
  sound_->Click();
  sound_->Click(Level("pop", 0.2, 0.5f), 1.0f);
  Seconds(0.3);
  // The source's 0.5 scales both sounds, on top of the one-shot's own 1.0: 0.5 * 0.75 = 0.375.
  EXPECT_NEAR(At(1.0 / 60 + 0.1), 0.5f * (0.25f + 0.5f), 1e-4);
}

TEST_F(SoundManagerTest, EachOperationUsesItsSourceAndClip) {
  world_.trace().KeepLines(true);
  Clip own = Level("own", 0.1, 0.1f);
  // No frame is run in this test: the trace lines are written by the calls themselves.
  sound_->Click();
  sound_->Click(sound_->clickClip[1]);
  sound_->Click(own, 0.3f);
  sound_->Effect();
  sound_->Effect(own);
  sound_->Effect(own, 0.3f);
  sound_->Backsound();
  sound_->Backsound(own);
  std::vector<std::string> details;
  for (const auto& line : world_.trace().Lines()) {
    if (line.kind == "sound") details.push_back(line.detail);
  }
  // Comparing whole lists checks order and count too: eight calls, eight lines. A volume argument
  // makes a one-shot; without one the source restarts.
  EXPECT_EQ(details,
            (std::vector<std::string>{"clickSound click restart", "clickSound click_menu restart",
                                      "clickSound own oneshot", "effectSound effect restart",
                                      "effectSound own restart", "effectSound own oneshot",
                                      "backsound backsound restart", "backsound own restart"}));
}

TEST_F(SoundManagerTest, TheFirstManagerStaysTheOne) {
  EXPECT_EQ(SoundManager::Play(), sound_);
  SoundManager* later = nullptr;
  world_.Build([&] { later = &world_.CreateRoot("Later").AddComponent<SoundManager>(); });
  EXPECT_EQ(SoundManager::Play(), sound_);
  EXPECT_TRUE(later->IsAlive()) << "a later one is not destroyed";
}

}  // namespace
