// The phone controller in a small hand-built phone: the one instance, the stored settings
// applied at start-up, the ripple's start size, and quitting through the app's exit.
#include "shell/main_menu_controller.h"

#include <gtest/gtest.h>

#include "platform/audio/source.h"
#include "platform/device/app_exit.h"
#include "platform/device/memory_preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/particle_effect.h"

namespace {

// Builds a small phone around MainMenuController and checks what start-up reads from and writes to
// the preferences, and what its screen and quit methods change. A test stores its preferences
// first and then calls Build(), because the one frame run there is the start-up that applies them.
// The preferences and the exit object are shared through the world's services, so the tests read
// the controller's effects straight from prefs_ and exit_.
class MainMenuControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.services().Provide<device::Preferences>(&prefs_);
    world_.services().Provide(&exit_);
  }
  // The shell's objects: three screens with their state machines, the ripple, the keys and
  // two audio sources.
  MainMenuController& Build() {
    MainMenuController* controller = nullptr;
    world_.Build([&] {
      auto& phone = world_.CreateRoot("Phone");
      controller = &phone.AddComponent<MainMenuController>();
      controller->home = &phone.AddChild("home");
      controller->menu = &phone.AddChild("menu", false);
      controller->apps = &phone.AddChild("apps", false);
      controller->exit = &phone.AddChild("exit", false);
      // The exit panel is left out: only these three screens are given an animator here.
      for (auto* screen : {controller->home, controller->menu, controller->apps}) {
        screen->AddComponent<ui::Animator>();
      }
      ripple_ = &phone.AddChild("rippleFx").AddComponent<ui::ParticleEffect>();
      // A value that neither ShowMenu nor ShowHome sets, so a ripple nobody has touched can be
      // told apart from their 250 and 300.
      ripple_->startSize = 40;
      controller->rippleFx = ripple_;
      controller->leftButton = &phone.AddChild("leftButton").AddComponent<ui::Button>();
      controller->rightButton = &phone.AddChild("rightButton").AddComponent<ui::Button>();
      for (const char* name : {"clickSound", "effectSound"}) {
        controller->audioSources.push_back(&phone.AddChild(name).AddComponent<audio::Source>());
      }
    });
    world_.Frame();  // start-up
    return *controller;
  }

  // Declared before world_, so the preferences and the exit outlive the world that holds pointers
  // to them.
  device::MemoryPreferences prefs_;
  device::AppExit exit_;
  engine::World world_;
  ui::ParticleEffect* ripple_ = nullptr;
};

TEST_F(MainMenuControllerTest, StartUpAppliesTheStoredVolumeAndSeedsTheVideoQualityOnce) {
  prefs_.SetFloat("Volume", 0.4f);
  MainMenuController& controller = Build();
  for (auto* source : controller.audioSources) EXPECT_FLOAT_EQ(source->volume, 0.4f);
  // The -1 is the fallback for a missing key, so reading 2 proves that start-up wrote the value.
  EXPECT_EQ(prefs_.GetInt("VideoQuality", -1), 2);
  EXPECT_EQ(controller.leftButton->onClick.Count(), 1u);
  EXPECT_EQ(controller.rightButton->onClick.Count(), 1u);
}

TEST_F(MainMenuControllerTest, AStoredVideoQualityIsKeptAndAMissingVolumeIsFull) {
  // Zero is a valid stored choice and must not be taken for a missing one, which would be replaced
  // by 2.
  prefs_.SetInt("VideoQuality", 0);
  MainMenuController& controller = Build();
  EXPECT_EQ(prefs_.GetInt("VideoQuality", -1), 0);
  for (auto* source : controller.audioSources) EXPECT_FLOAT_EQ(source->volume, 1.0f);
}

TEST_F(MainMenuControllerTest, OnlyShowMenuAndShowHomeSetTheRippleSize) {
  MainMenuController& controller = Build();
  struct Step {
    void (MainMenuController::*op)();
    float size;
  };
  // The steps share one controller, so order matters: ShowApps is tried once at the untouched 40
  // and again after ShowMenu, and each time it must leave the size it finds.
  const Step steps[] = {{&MainMenuController::ShowApps, 40},
                        {&MainMenuController::ShowMenu, 250},
                        {&MainMenuController::ShowApps, 250},
                        {&MainMenuController::ShowHome, 300},
                        {&MainMenuController::ShowMenu, 250}};
  for (const auto& step : steps) {
    (controller.*step.op)();
    EXPECT_FLOAT_EQ(ripple_->startSize, step.size);
  }
}

TEST_F(MainMenuControllerTest, ASecondControllerLeavesTheFirstInPlace) {
  MainMenuController& first = Build();
  MainMenuController* second = nullptr;
  world_.Build([&] { second = &world_.CreateRoot("Later").AddComponent<MainMenuController>(); });
  EXPECT_EQ(MainMenuController::Instance(), &first);
  // The later controller does not become the instance, yet it is not destroyed either.
  EXPECT_TRUE(second->IsAlive());
}

TEST_F(MainMenuControllerTest, QuitGameYesEndsTheAppAndNoKeepsItRunning) {
  MainMenuController& controller = Build();
  controller.ShowExit(true);
  controller.QuitGame(false);
  // The answer no also closes the panel that ShowExit(true) opened. The answer yes only records a
  // request in exit_, so the test process carries on and can check it.
  EXPECT_FALSE(exit_.requested());
  EXPECT_FALSE(controller.exit->activeSelf());
  controller.QuitGame(true);
  EXPECT_TRUE(exit_.requested());
}

}  // namespace
