// The music screen's part of the phone controller in a small hand-built phone: the keys'
// single-precision volume steps and their bounds, which never reach the stored volume, and a
// track from the list switching at once without the dip of next and previous.
#include "media/music_screen.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "media/music_player.h"
#include "platform/audio/mixer_snapshot.h"
#include "platform/audio/source.h"
#include "platform/device/memory_preferences.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "scenes/registry.h"
#include "scenes/scene_types.h"
#include "shell/main_menu_controller.h"

namespace {

std::shared_ptr<const audio::Clip> Level(std::string name, double seconds) {
  auto clip = std::make_shared<audio::Clip>();
  clip->name = std::move(name);
  clip->samples.assign(2 * static_cast<size_t>(seconds * audio::kSampleRate), 0.5f);
  return clip;
}

class MusicScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.trace().KeepLines(true);
    world_.services().Provide<device::Preferences>(&prefs_);
    world_.Build([&] {
      auto& phone = world_.CreateRoot("Phone");
      controller_ = &phone.AddComponent<MainMenuController>();
      controller_->apps = &phone.AddChild("apps");
      controller_->Music().panelMusicPlayer = &phone.AddChild("panelMusicPlayer", false);
      auto& core = controller_->Music().panelMusicPlayer->AddChild("musicPlayerCore", false);
      source_ = &core.AddComponent<audio::Source>();
      player_ = &core.AddComponent<MusicPlayer>();
      player_->m_Clip = {Level("one", 5), Level("two", 5)};
      controller_->Music().musicPlayerCore = player_;
      controller_->leftButton = &phone.AddChild("leftButton").AddComponent<ui::Button>();
      controller_->rightButton = &phone.AddChild("rightButton").AddComponent<ui::Button>();
      // The snapshots are private fields that only the scene sets.
      scenes::Registry registry;
      scenes::RegisterSceneTypes(registry);
      const auto& fields = registry.FindComponent("MusicPlayer")->fields;
      for (const char* name : {"NormalSnapShot", "SwitchSnapShot"}) {
        std::any snapshot = &phone.AddChild(name).AddComponent<audio::MixerSnapshot>();
        fields.at(name).set(*player_, snapshot);
      }
    });
    world_.Frame();
    controller_->ShowMusicPlayer();
    for (int i = 0; i < 60; ++i) world_.Frame();  // the screen and the player are in
  }

  int MixerLines() {
    int n = 0;
    for (const auto& line : world_.trace().Lines()) n += line.kind == "mixer";
    return n;
  }

  device::MemoryPreferences prefs_;
  engine::World world_;
  MainMenuController* controller_ = nullptr;
  MusicPlayer* player_ = nullptr;
  audio::Source* source_ = nullptr;
};

TEST_F(MusicScreenTest, KeysStepTheTargetInSinglePrecisionAndNeverStoreIt) {
  ASSERT_TRUE(player_->gameObject().activeInHierarchy());
  // The bound is tested before each step and nothing is clamped: the steps end a hair past
  // 0 or 1 and the next press does nothing. Steps in double would stop at +1.4e-16 and 1.
  const struct {
    float start;
    bool up;
    int presses;
    float want;
  } cases[] = {
      {1, false, 10, -7.4505806e-08f},
      {0, true, 10, 1.00000012f},
      {0.95f, true, 1, 1.04999995f},
  };
  for (const auto& c : cases) {
    player_->m_Volumen = c.start;
    ui::Button* key = c.up ? controller_->rightButton : controller_->leftButton;
    for (int i = 0; i < c.presses; ++i) key->onClick.Invoke();
    const float reached = player_->m_Volumen;
    EXPECT_FLOAT_EQ(reached, c.want) << c.start;
    for (int i = 0; i < 3; ++i) key->onClick.Invoke();
    EXPECT_EQ(player_->m_Volumen, reached) << c.start << ": past the bound";
    world_.Frame();
  }
  EXPECT_FALSE(prefs_.HasKey(MusicPlayer::VolumenKey));
  player_->onChangeVolumen(0.4f);  // only the slider's own change stores it
  EXPECT_EQ(prefs_.GetFloat(MusicPlayer::VolumenKey, -1), 0.4f);
}

TEST_F(MusicScreenTest, ATrackFromTheListSwitchesAtOnceWithoutTheDip) {
  controller_->PlayClip(player_->m_Clip[1]);
  for (int i = 0; i < 30; ++i) world_.Frame();
  EXPECT_GT(source_->time(), 0.4);
  controller_->PlayClip(player_->m_Clip[0]);
  EXPECT_EQ(source_->clip, player_->m_Clip[0]);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_EQ(source_->time(), 0);
  for (int i = 0; i < 60; ++i) world_.Frame();
  EXPECT_EQ(MixerLines(), 0);
  player_->ChangeClip(true);  // counts from the index next and previous left: 0, so "two"
  EXPECT_EQ(source_->clip, player_->m_Clip[1]);
  EXPECT_EQ(MixerLines(), 1);  // the dip of next and previous, for contrast
}

}  // namespace
