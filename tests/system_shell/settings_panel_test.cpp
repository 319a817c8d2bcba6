// The settings page's operations on a small hand-built page: the screen-lock switch's sprite,
// the volume reaching every source (and kept within range), the password's protected form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/source.h"
#include "platform/device/device_log.h"
#include "platform/device/memory_preferences.h"
#include "platform/device/secure_key_store.h"
#include "platform/device/simulated_permission_service.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "shell/main_menu_controller.h"
#include "shell/settings_screen.h"

namespace {

// Each test gets its own world, preferences and key store, so nothing stored by one test reaches
// the next. The tests call the controller directly and then read back three things: the widgets,
// the preferences and the kept trace lines.
class SettingsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Turned on before anything else runs, since Logged and the password test search the kept
    // lines afterwards.
    world_.trace().KeepLines(true);
    world_.services().Provide<device::Preferences>(&prefs_);
    world_.services().Provide(&keys_);
    world_.services().Provide(&log_);
    world_.services().Provide<device::PermissionService>(&permissions_);
    world_.AddTicker(&permissions_);
    world_.Build([&] {
      auto& phone = world_.CreateRoot("Phone");
      controller_ = &phone.AddComponent<MainMenuController>();
      auto& page = phone.AddChild("panelSetting", false);
      controller_->Settings().panelSetting = &page;
      auto& lock = page.AddChild("btnScreenLock");
      // The Image sits on the same object as the Button because LockImage reaches it through the
      // button's gameObject.
      lock.AddComponent<ui::Image>();
      controller_->Settings().btnScreenLock = &lock.AddComponent<ui::Button>();
      controller_->Settings().inputPassword =
          &page.AddChild("inputPassword").AddComponent<ui::InputField>();
      controller_->Settings().sliderVolume =
          &page.AddChild("sliderVolume").AddComponent<ui::Slider>();
      // Two sources, so a volume that reached only the first would fail the test.
      for (const char* name : {"a", "b"}) {
        auto& source = phone.AddChild(name).AddComponent<audio::Source>();
        controller_->audioSources.push_back(&source);
      }
      // The order matters: the tests expect "off" while the lock is off and "on" once it is
      // pressed, so index 0 is the off sprite and index 1 the on sprite.
      for (const char* name : {"off", "on"}) {
        auto sprite = std::make_shared<ui::Sprite>();
        sprite->name = name;
        controller_->Settings().screenlockSpriteCheck.push_back(sprite);
      }
    });
    // One frame runs before the test body, so start-up work is over by the first call on the
    // controller.
    world_.Frame();
  }
  ui::Image& LockImage() {
    return *controller_->Settings().btnScreenLock->gameObject().GetComponent<ui::Image>();
  }
  // Matches part of a line of kind "log", anywhere since the start of the test; lines of other
  // kinds are passed over.
  bool Logged(const std::string& text) {
    for (auto& line : world_.trace().Lines()) {
      if (line.kind == "log" && line.detail.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Declared first because prefs_, log_ and permissions_ are initialised from its trace. Members
  // are destroyed in reverse order, so the trace also outlives them.
  engine::World world_;
  device::MemoryPreferences prefs_{&world_.trace()};
  device::SecureKeyStore keys_ = device::SecureKeyStore::InMemory();
  device::DeviceLog log_{world_.trace()};
  device::SimulatedPermissionService permissions_{&world_.trace()};
  // Not owned: it points at the component SetUp adds to the phone object in world_.
  MainMenuController* controller_ = nullptr;
};

TEST_F(SettingsPage, ScreenLockSwitchesSpriteColourAndValue) {
  controller_->ShowSettingPanel();
  EXPECT_EQ(LockImage().sprite->name, "off");
  struct Step {
    const char* sprite;
    ui::Color color;
    int stored;
  };
  // With nothing stored the switch starts off, so three presses store 1, 0 and 1; the third shows
  // that it keeps alternating.
  for (Step step : {Step{"on", ui::Color::Green, 1}, Step{"off", ui::Color::White, 0},
                    Step{"on", ui::Color::Green, 1}}) {
    controller_->SetScreenLock();
    EXPECT_EQ(LockImage().sprite->name, step.sprite);
    EXPECT_EQ(LockImage().color, step.color);
    // The fallback of -1 is neither stored value, so a press that wrote nothing cannot pass as 0.
    EXPECT_EQ(prefs_.GetInt("ScreenLock", -1), step.stored);
  }
  // A value no version writes (5) still shows as on, and the next press turns it off.
  prefs_.SetInt("ScreenLock", 5);
  controller_->ShowSettingPanel();
  EXPECT_EQ(LockImage().sprite->name, "on");
  // The press goes by the on state being shown, so 5 becomes 0, as 1 would.
  controller_->SetScreenLock();
  EXPECT_EQ(prefs_.GetInt("ScreenLock", -1), 0);
}

TEST_F(SettingsPage, VolumeReachesEverySourceWithinRange) {
  struct Case {
    float given;
    float applied;
  };
  // Above the range 1.7 becomes 1, below it -2 becomes 0, and NAN, which no comparison can place
  // in a range, becomes 0 as well. NAN stays last: its 0 is the stored volume the slider is
  // expected to show further down.
  for (Case c : {Case{0.3f, 0.3f}, Case{1.7f, 1}, Case{-2, 0}, Case{NAN, 0}}) {
    controller_->SetVolume(c.given);
    for (audio::Source* source : controller_->audioSources)
      EXPECT_FLOAT_EQ(source->volume, c.applied);
    EXPECT_FLOAT_EQ(prefs_.GetFloat("Volume", -1), c.applied);
  }
  EXPECT_TRUE(Logged("SetVolume: not a number"));
  // The page's slider shows the stored volume, and dragging it stores as it goes.
  controller_->Settings().sliderVolume->onValueChanged.AddListener(
      [this](float v) { controller_->SetVolume(v); });
  controller_->ShowSettingPanel();
  EXPECT_FLOAT_EQ(controller_->Settings().sliderVolume->value(), 0);
  // Setting the value fires onValueChanged, so 0.8 gets to the preferences through the listener
  // and SetVolume, with no direct call here.
  controller_->Settings().sliderVolume->SetValue(0.8f);
  EXPECT_FLOAT_EQ(prefs_.GetFloat("Volume", -1), 0.8f);
}

TEST_F(SettingsPage, PasswordIsStoredSealedAndShownOpened) {
  // The bytes C3 A9 are one accented letter in UTF-8, so the round trip covers a multi-byte
  // character as well as a space and quotes. A hex escape runs on through every hex digit after
  // it; this one ends because "l" is not one.
  controller_->SetPassword("h\xC3\xA9llo 'x'");
  std::string stored = prefs_.GetString("Password");
  EXPECT_TRUE(device::SecureKeyStore::IsProtected(stored));
  // Looks for "llo", the plain ASCII run after the accented letter, which would show up if the
  // text were stored readable.
  EXPECT_EQ(stored.find("llo"), std::string::npos);
  controller_->SetPassword("h\xC3\xA9llo 'x'");
  EXPECT_NE(prefs_.GetString("Password"), stored) << "a fresh nonce for every write";
  controller_->ShowSettingPanel();
  EXPECT_EQ(controller_->Settings().inputPassword->text(), "h\xC3\xA9llo 'x'");
  // Every kind of line is searched, not just "log", because the preferences write to this trace
  // too.
  for (auto& line : world_.trace().Lines()) {
    EXPECT_EQ(line.detail.find("llo"), std::string::npos) << line.Format();
  }

  // Sealed with another device's key: empty, one line, nothing else lost.
  prefs_.SetString("Password", device::SecureKeyStore::InMemory().Protect("other"));
  // The field still holds the password from the previous showing, so the empty text below means it
  // was cleared and not merely left alone.
  controller_->ShowSettingPanel();
  EXPECT_EQ(controller_->Settings().inputPassword->text(), "");
  EXPECT_TRUE(Logged("stored password cannot be decrypted"));

  // No key storage at all: never written in the clear.
  world_.services().Provide<device::SecureKeyStore>(nullptr);
  controller_->SetPassword("plain");
  EXPECT_NE(prefs_.GetString("Password"), "plain");
  EXPECT_TRUE(Logged("password not stored"));
}

}  // namespace
