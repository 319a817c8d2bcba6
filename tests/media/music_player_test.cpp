// The music player on a world of its own: next and previous at the ends, repeat, the
// automatic advance at whole seconds, the volume glide, the held progress slider, mute, the
// stored volume, and the mixer dip of a change of track heard in the output.
#include "media/music_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/mixer_snapshot.h"
#include "platform/audio/source.h"
#include "platform/device/memory_preferences.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/slider.h"
#include "scenes/media_types.h"
#include "scenes/scene_types.h"

namespace {

std::shared_ptr<const audio::Clip> Level(std::string name, double seconds, float value = 0.5f) {
  auto clip = std::make_shared<audio::Clip>();
  clip->name = std::move(name);
  clip->samples.assign(2 * static_cast<size_t>(std::lround(seconds * audio::kSampleRate)), value);
  return clip;
}

// A fixed step that a test may change between frames.
struct StepClock final : engine::FrameClock {
  double step = 1.0 / 60;
  double NextDelta() override { return step; }
  bool Deterministic() const override { return true; }
};

struct Player {
  StepClock* clock = new StepClock;  // owned by the world
  engine::World world{std::unique_ptr<engine::FrameClock>(clock)};
  device::MemoryPreferences prefs{&world.trace()};
  std::unique_ptr<audio::AudioSystem> audio;
  MusicPlayer* player = nullptr;
  audio::Source* source = nullptr;
  ui::Slider* progress = nullptr;
  ui::Slider* volume = nullptr;

  explicit Player(bool withSound = false) {
    world.trace().KeepLines(true);
    world.services().Provide<device::Preferences>(&prefs);
    if (withSound) audio = std::make_unique<audio::AudioSystem>(world);
  }
  // Builds the player (its first activation reads the stored volume).
  void Start(std::vector<double> lengths, float volumen = 1) {
    world.Build([&] {
      auto& root = world.CreateRoot("musicPlayerCore");
      source = &root.AddComponent<audio::Source>();
      source->outputGroup = "music";
      progress = &root.AddChild("ProgressSlider").AddComponent<ui::Slider>();
      volume = &root.AddChild("VolumenSlider").AddComponent<ui::Slider>();
      player = &root.AddComponent<MusicPlayer>();
      for (size_t i = 0; i < lengths.size(); ++i) {
        player->m_Clip.push_back(Level("t" + std::to_string(i), lengths[i]));
      }
      player->ProgressSlider = progress;
      player->VolumenSlider = volume;
      player->m_Volumen = volumen;
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
  std::string ClipName() { return source->clip ? source->clip->name : "none"; }
};

TEST(MusicPlayerTest, NextAndPreviousWrapAndRepeatRestartsInPlace) {
  Player p;
  p.Start({3, 3, 3});
  p.player->PlayPause();  // loads track 0
  EXPECT_EQ(p.ClipName(), "t0");
  const struct {
    bool forward;
    const char* clip;
  } steps[] = {{false, "t2"}, {true, "t0"}, {true, "t1"}, {true, "t2"}, {true, "t0"}};
  for (const auto& s : steps) {
    p.player->ChangeClip(s.forward);
    EXPECT_EQ(p.ClipName(), s.clip);
    EXPECT_TRUE(p.source->isPlaying()) << s.clip;  // the toggle starts the new track
  }
  // A track started from the list leaves the index: the next step counts from t0.
  p.player->NewClip(p.player->m_Clip[2], true);
  p.player->ChangeClip(true);
  EXPECT_EQ(p.ClipName(), "t1");

  p.player->ChangeRepeat();
  p.Frames(30);
  p.player->ChangeClip(true);
  EXPECT_EQ(p.ClipName(), "t1");
  EXPECT_EQ(p.source->time(), 0);
  p.Frames(12);  // 0.2 s of delay: still at the start
  EXPECT_EQ(p.source->time(), 0);
  p.Frames(6);
  EXPECT_GT(p.source->time(), 0);
}

TEST(MusicPlayerTest, AdvanceCountsWholeSecondsEvenWhenPausedAndNeedsTwoTracks) {
  Player p;
  p.Start({125.7, 3});
  p.player->PlayPause();
  p.source->SetTime(124.9);
  p.Frames(3);
  EXPECT_EQ(p.ClipName(), "t0");
  p.Frames(4);  // past 125.0
  EXPECT_EQ(p.ClipName(), "t1");
  EXPECT_TRUE(p.source->isPlaying());

  p.player->ChangeClip(false);
  p.source->SetTime(125.2);
  p.player->PlayPause();  // paused in the last part of a second: it advances all the same
  p.Frames(1);
  EXPECT_EQ(p.ClipName(), "t1");
  EXPECT_TRUE(p.source->isPlaying());

  Player one;
  one.Start({1});
  one.player->ChangeRepeat();
  one.player->PlayPause();
  one.Frames(90);
  EXPECT_FALSE(one.source->isPlaying());  // one track never advances, repeat or not
}

TEST(MusicPlayerTest, VolumeGlideHeldSliderMuteAndTheStoredVolume) {
  Player p;
  p.prefs.SetString(MusicPlayer::VolumenKey, "loud");  // not a number: as if none were stored
  p.Start({10, 10});
  EXPECT_EQ(p.player->m_Volumen, 1);
  p.player->m_Volumen = 0.25f;
  p.Frames(3);
  EXPECT_EQ(p.source->volume, 1);  // no clip: no glide
  p.player->PlayPause();
  p.clock->step = 0.125;
  p.Frames(1);  // LerpVolumen 8: one frame of 0.125 s lands on the target
  EXPECT_EQ(p.source->volume, 0.25f);
  EXPECT_EQ(p.volume->value(), 0.25f);
  p.clock->step = 1.0 / 60;

  p.player->OnSelectProgress(true);
  p.progress->SetValueWithoutNotify(7);
  p.Frames(10);
  EXPECT_EQ(p.progress->value(), 7);  // held: playback does not move it
  p.player->OnSelectProgress(false);
  EXPECT_NEAR(p.source->time(), 7, 1e-6);

  p.player->Mute();
  p.player->m_Volumen = 0.5f;
  p.Frames(60);
  EXPECT_NEAR(p.source->volume, 0.5f, 1e-3);  // the glide goes on while muted
  EXPECT_TRUE(p.source->mute);
  EXPECT_EQ(p.prefs.Find(MusicPlayer::VolumenKey), device::PreferenceValue(std::string("loud")));
  p.player->onChangeVolumen(0.75f);
  EXPECT_EQ(p.prefs.GetFloat(MusicPlayer::VolumenKey), 0.75f);

  Player again;
  again.prefs.SetFloat(MusicPlayer::VolumenKey, 0.3f);
  again.Start({10});
  EXPECT_EQ(again.player->m_Volumen, 0.3f);
  EXPECT_EQ(again.source->volume, 0.3f);
  EXPECT_EQ(again.volume->value(), 0.3f);
}

TEST(MusicPlayerTest, FirstActivationTakesOnlyAStoredNumber) {
  // The scene's 0.6 stays unless a number is stored; the source keeps its own volume then.
  const struct {
    const char* stored;  // null: nothing stored
    float target;
    float source;
  } cases[] = {{nullptr, 0.6f, 1}, {"loud", 0.6f, 1}, {"", 0.6f, 1}, {"0.25", 0.25f, 0.25f}};
  for (const auto& c : cases) {
    Player p;
    if (c.stored) p.prefs.SetString(MusicPlayer::VolumenKey, c.stored);
    p.Start({10}, 0.6f);
    const std::string label = c.stored ? c.stored : "(none)";
    EXPECT_EQ(p.player->m_Volumen, c.target) << label;
    EXPECT_EQ(p.source->volume, c.source) << label;
    EXPECT_EQ(p.volume->value(), c.target) << label;
    EXPECT_EQ(p.prefs.HasKey(MusicPlayer::VolumenKey), c.stored != nullptr) << label;
  }
}

TEST(MusicPlayerTest, ChangeOfTrackDipsTheMusicInTheOutput) {
  Player p(true);
  p.Start({5, 5});
  auto& normal = p.world.CreateRoot("NormalSnapShot").AddComponent<audio::MixerSnapshot>();
  normal.groups = {{"music", 1}};
  auto& dip = p.world.CreateRoot("SwitchSnapShot").AddComponent<audio::MixerSnapshot>();
  dip.groups = {{"music", 0.1f}};
  scenes::Registry registry;
  scenes::RegisterSceneTypes(registry);  // the scene sets the private snapshot fields
  const auto& fields = registry.FindComponent("MusicPlayer")->fields;
  std::any n = &normal, s = &dip;
  fields.at("NormalSnapShot").set(*p.player, n);
  fields.at("SwitchSnapShot").set(*p.player, s);
  p.audio->nullDevice()->KeepRendered(true);

  p.player->PlayPause();
  p.Frames(30);
  p.player->ChangeClip(true);
  p.Frames(30);  // the dip's low point, 0.5 s on
  p.Frames(36);  // back up after another 0.5 s, and a little more
  auto heard = p.audio->nullDevice()->rendered();
  auto level = [&](double at) { return heard[2 * static_cast<size_t>(at * 48000)]; };
  float lowest = 1;
  for (size_t i = 0; i < heard.size(); i += 2) lowest = std::min(lowest, heard[i]);
  EXPECT_NEAR(level(0.4), 0.5f, 1e-4);
  // Nearly down to a tenth: the way back starts as the 0.5 s glide down ends, within a frame.
  EXPECT_GT(lowest, 0.05f);
  EXPECT_LT(lowest, 0.08f);
  EXPECT_NEAR(heard[heard.size() - 2], 0.5f, 1e-4);  // and all of it again afterwards
  std::vector<std::string> mixer;
  for (const auto& line : p.world.trace().Lines()) {
    if (line.kind == "mixer") mixer.push_back(line.detail);
  }
  EXPECT_EQ(mixer, (std::vector<std::string>{"SwitchSnapShot 0.5", "NormalSnapShot 0.5"}));
}

}  // namespace
