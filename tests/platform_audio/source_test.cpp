// Sources heard through the null device: what each operation does to the rendered output,
// their trace lines, and their state following time with and without an audio system.
#include "platform/audio/source.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_loader.h"
#include "platform/engine/world.h"

namespace {

constexpr size_t kFrame = 800;  // samples in one 1/60 s frame at 48 kHz

class SourceTest : public ::testing::Test {
 protected:
  SourceTest() {
    world.trace().KeepLines(true);
    device().KeepRendered(true);
    source = &world.CreateRoot("Speaker").AddComponent<audio::Source>();
  }
  audio::NullOutputDevice& device() { return *audio.nullDevice(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
  float Left(size_t frame) { return device().rendered()[2 * frame]; }
  std::vector<std::string> SoundLines() {
    std::vector<std::string> out;
    for (const auto& line : world.trace().Lines()) {
      if (line.kind == "sound") out.push_back(line.detail);
    }
    return out;
  }

  engine::World world;
  audio::AudioSystem audio{world};
  audio::Source* source = nullptr;
  // Constant levels make every sum exact, so positions show sample for sample.
  std::shared_ptr<const audio::Clip> ramp = [] {
    auto c = std::make_shared<audio::Clip>();
    c->name = "Ramp";
    for (size_t i = 0; i < 4800; ++i) {  // 0.1 s, each sample tells its own position
      c->samples.push_back(static_cast<float>(i) / 8192.0f);
      c->samples.push_back(0);
    }
    return c;
  }();
  std::shared_ptr<const audio::Clip> beep = audio_test::Level("Beep", 0.05, 0.125f);
};

TEST_F(SourceTest, PlayAgainRestartsButOneShotMixesOver) {
  source->clip = ramp;
  source->Play();
  Frames(3);
  source->Play();  // restart: position 0 again, the first run cut off
  Frames(1);
  for (size_t i = 0; i < kFrame; ++i) ASSERT_EQ(Left(3 * kFrame + i), ramp->samples[2 * i]) << i;

  source->PlayOneShot(beep);  // over the running clip, which goes on
  Frames(1);
  for (size_t i = 0; i < kFrame; ++i) {
    ASSERT_EQ(Left(4 * kFrame + i), ramp->samples[2 * (kFrame + i)] + 0.125f) << i;
  }
  EXPECT_TRUE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 2.0 * kFrame / 48000);

  // Restart leaves the one-shot sounding: it was started over whatever plays.
  source->Play();
  Frames(1);
  EXPECT_EQ(Left(5 * kFrame), ramp->samples[0] + 0.125f);
  EXPECT_EQ(SoundLines(),
            (std::vector<std::string>{"Speaker Ramp restart", "Speaker Ramp restart",
                                      "Speaker Beep oneshot", "Speaker Ramp restart"}));
}

TEST_F(SourceTest, DelayedPlayStartsExactlyAfterItsDelay) {
  source->clip = ramp;
  source->PlayDelayed(0.025);  // 1200 samples: inside the second frame
  EXPECT_TRUE(source->isPlaying());
  Frames(3);
  for (size_t i = 0; i < 1200; ++i) ASSERT_EQ(Left(i), 0.0f) << i;
  for (size_t i = 1200; i < 3 * kFrame; ++i) ASSERT_EQ(Left(i), ramp->samples[2 * (i - 1200)]) << i;
  EXPECT_DOUBLE_EQ(source->time(), (3.0 * kFrame - 1200) / 48000);
  EXPECT_EQ(SoundLines(), std::vector<std::string>{"Speaker Ramp delayed 0.025"});
}

TEST_F(SourceTest, PauseHoldsPositionAndUnPauseGoesOnFromIt) {
  source->clip = ramp;
  source->Play();
  Frames(2);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  Frames(2);
  EXPECT_DOUBLE_EQ(source->time(), 2.0 * kFrame / 48000);
  for (size_t i = 2 * kFrame; i < 4 * kFrame; ++i) ASSERT_EQ(Left(i), 0.0f) << i;
  source->UnPause();
  Frames(1);
  for (size_t i = 0; i < kFrame; ++i) {
    ASSERT_EQ(Left(4 * kFrame + i), ramp->samples[2 * (2 * kFrame + i)]) << i;
  }
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  Frames(1);
  EXPECT_EQ(Left(5 * kFrame + 10), 0.0f);
  EXPECT_EQ(SoundLines(), (std::vector<std::string>{"Speaker Ramp restart", "Speaker Ramp pause",
                                                    "Speaker Ramp unpause", "Speaker Ramp stop"}));
}

TEST_F(SourceTest, VolumeIsClampedWhenAppliedAndMuteSilencesWithoutStopping) {
  struct Case {
    float volume;
    float heard;
  };
  auto level = audio_test::Level("Level", 1, 0.5f);
  source->clip = level;
  source->loop = true;
  source->Play();
  for (Case c : {Case{2.0f, 0.5f}, Case{0.5f, 0.25f}, Case{-1.0f, 0.0f}, Case{1.0f, 0.5f}}) {
    source->SetVolume(c.volume);
    EXPECT_EQ(source->volume, c.volume);  // kept as set
    const size_t at = device().framesRendered();
    Frames(1);
    EXPECT_EQ(Left(at + 100), c.heard) << c.volume;
  }
  // A field set directly (as the scene loader does) applies from the next frame on.
  source->mute = true;
  const double before = source->time();
  const size_t at = device().framesRendered();
  Frames(2);
  for (size_t i = at; i < at + 2 * kFrame; ++i) ASSERT_EQ(Left(i), 0.0f) << i;
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(source->time(), before);
}

TEST_F(SourceTest, ClipEndStopsUnlessLooping) {
  source->clip = ramp;  // 6 frames long
  source->Play();
  Frames(5);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), ramp->length());
  source->Play();  // after the end: from the start
  Frames(1);
  EXPECT_EQ(Left(6 * kFrame + 5), ramp->samples[10]);

  source->loop = true;
  Frames(7);  // past the end: wraps
  EXPECT_TRUE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 2.0 * kFrame / 48000);
  EXPECT_EQ(Left(12 * kFrame + 5), ramp->samples[10]);
}

TEST_F(SourceTest, SeekWhileStoppedIsWherePlayStarts) {
  source->clip = ramp;
  source->SetTime(0.05);
  EXPECT_DOUBLE_EQ(source->time(), 0.05);
  source->Play();
  Frames(1);
  EXPECT_EQ(Left(0), ramp->samples[2 * 2400]);
  source->SetTime(99);  // clamped to the clip
  EXPECT_DOUBLE_EQ(source->time(), ramp->length());
}

TEST_F(SourceTest, PlayOnAwakeAndDisable) {
  audio::Source* music = nullptr;
  engine::GameObject* object = nullptr;
  world.Build([&] {
    object = &world.CreateRoot("Music");
    music = &object->AddComponent<audio::Source>();
    music->clip = audio_test::Level("Song", 1, 0.25f);
    music->playOnAwake = true;
  });
  EXPECT_TRUE(music->isPlaying());
  Frames(1);
  EXPECT_EQ(Left(10), 0.25f);
  object->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  Frames(1);
  EXPECT_EQ(Left(kFrame + 10), 0.0f);
  EXPECT_EQ(SoundLines(), std::vector<std::string>{"Music Song restart"});
}

TEST_F(SourceTest, DestroyedSourceFallsSilent) {
  source->clip = audio_test::Level("Hum", 1, 0.25f);
  source->Play();
  Frames(1);
  source->gameObject().Destroy();
  Frames(2);  // destroyed at the end of the first of them
  EXPECT_EQ(Left(2 * kFrame + 10), 0.0f);
  EXPECT_EQ(audio.mixer().VoiceCount(), 0u);
}

TEST_F(SourceTest, OutputGroupFollowsSnapshotTransition) {
  auto level = audio_test::Level("Level", 1, 0.5f);
  auto& fx = world.CreateRoot("Fx").AddComponent<audio::Source>();
  source->clip = level;
  source->outputGroup = "music";
  fx.clip = audio_test::Level("Fx", 1, 0.25f);
  fx.outputGroup = "effects";
  source->Play();
  audio.mixer().TransitionTo(audio::Snapshot{"quiet", {{"music", 0.0f}}}, 0.1);  // 6 frames
  Frames(6);
  // Halfway the music is at half volume; at the end it is silent.
  EXPECT_NEAR(Left(2400), 0.25f, 1e-3);
  EXPECT_NEAR(Left(4799), 0.5f / 4800, 1e-7);  // the last step of a straight ramp
  Frames(1);
  EXPECT_EQ(Left(4800 + 10), 0.0f);
  fx.Play();  // another group is not touched
  Frames(1);
  EXPECT_EQ(Left(5600 + 10), 0.25f);

  std::string error;
  audio.mixer().DefineSnapshot(audio::Snapshot{"normal", {}});
  ASSERT_TRUE(audio.mixer().TransitionTo("normal", 0, error)) << error;
  EXPECT_EQ(audio.mixer().GroupVolume("music"), 1.0f);
  EXPECT_FALSE(audio.mixer().TransitionTo("loud", 0, error));
  EXPECT_EQ(error, "mixer: no snapshot named \"loud\"");
  bool traced = false;
  for (const auto& line : world.trace().Lines())
    traced |= line.kind == "mixer" && line.detail == "quiet 0.1";
  EXPECT_TRUE(traced);
}

// Frame times that are not whole samples still give exactly a second of sound per second.
TEST(NullOutputDevice, RendersEachFramesShareWithTheRemainderCarried) {
  for (double step : {1.0 / 60, 1.0 / 90, 1.0 / 144, 0.0137}) {
    engine::World world(std::make_unique<engine::FixedStepClock>(step));
    audio::AudioSystem audio(world);
    const int frames = static_cast<int>(std::lround(3.0 / step));
    for (int i = 0; i < frames; ++i) world.Frame();
    EXPECT_NEAR(static_cast<double>(audio.nullDevice()->framesRendered()), frames * step * 48000,
                1.0)
        << step;
  }
}

TEST(NullOutputDevice, RecordsWhatItRendersToWav) {
  audio_test::TempDir dir;
  engine::World world;
  audio::AudioSystem audio(world);
  std::string error;
  ASSERT_TRUE(
      audio.nullDevice()->RecordTo(dir.path() / "out.wav", audio::WavEncoding::Float32, error))
      << error;
  audio.nullDevice()->KeepRendered(true);
  auto& source = world.CreateRoot("Speaker").AddComponent<audio::Source>();
  source.clip = audio_test::Tone("Tone", 440, 0.2, 0.5f);
  source.Play();
  for (int i = 0; i < 30; ++i) world.Frame();
  ASSERT_TRUE(audio.nullDevice()->FinishRecording(error)) << error;
  auto back = audio::LoadClip(dir.path() / "out.wav");
  ASSERT_TRUE(back) << back.error;
  auto kept = audio.nullDevice()->rendered();
  ASSERT_EQ(back.clip->samples.size(), kept.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), back.clip->samples.begin()));
  EXPECT_GT(audio_test::Rms(kept, 0), 0.1);

  EXPECT_FALSE(audio.nullDevice()->RecordTo(dir.path() / "missing/out.wav",
                                            audio::WavEncoding::Pcm16, error));
  EXPECT_NE(error.find("missing/out.wav: cannot create"), std::string::npos) << error;
}

// No audio system: nothing is heard, but the logic and the trace are the same.
TEST(SourceWithoutAudioSystem, FollowsTimeAndTraces) {
  engine::World world;
  world.trace().KeepLines(true);
  auto& source = world.CreateRoot("Bell").AddComponent<audio::Source>();
  source.clip = audio_test::Level("Ding", 0.1, 0.5f);  // 6 frames
  source.PlayDelayed(0.05);                            // 3 frames of waiting
  for (int i = 0; i < 8; ++i) world.Frame();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_DOUBLE_EQ(source.time(), 5.0 * kFrame / 48000);
  world.Frame();
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  world.Frame();
  EXPECT_DOUBLE_EQ(source.time(), 1.0 * kFrame / 48000);
  std::vector<std::string> lines;
  for (const auto& l : world.trace().Lines()) lines.push_back(l.kind + " " + l.detail);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"sound Bell Ding delayed 0.05", "sound Bell Ding restart"}));
}

}  // namespace
