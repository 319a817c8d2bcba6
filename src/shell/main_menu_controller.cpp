// The controller's own life: the one instance, the start-up, the stored settings it applies,
// the key convention, the claims behind "latest intent wins" and the sounds every screen uses.
#include "shell/main_menu_controller.h"

#include "ads/ad_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/device/preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "shell/sound_manager.h"

void MainMenuController::OnCreate() {
  if (!instance_) instance_ = this;
}

void MainMenuController::OnStart() {
  if (menu) menuAnim = menu->GetComponent<ui::Animator>();
  if (home) homeAnim = home->GetComponent<ui::Animator>();
  if (apps) appsAnim = apps->GetComponent<ui::Animator>();
  rippleFxMain = rippleFx;
  LoadSettings();
  BindKeysToExit();
  if (auto* ads = AdManager::Instance()) ads->ShowSplashAd();
}

void MainMenuController::LoadSettings() {
  auto* prefs = world().services().Find<device::Preferences>();
  if (!prefs) return;
  float volume = prefs->GetFloat("Volume", 1);
  audio::AudioSystem::SetPhoneVolume(world(), volume, audioSources);
  if (!prefs->HasKey("VideoQuality")) prefs->SetInt("VideoQuality", 2);
}

// ---- the key convention ----

void MainMenuController::ClearKeys() {
  if (leftButton) leftButton->onClick.RemoveAllListeners();
  if (rightButton) rightButton->onClick.RemoveAllListeners();
}

void MainMenuController::AddKey(ui::Button* key, std::function<void(MainMenuController&)> action) {
  if (!key) return;
  // The keys outlive nothing here in the shipped app, but a listener must never reach a
  // controller that has gone (a test's world, a later scene).
  engine::Handle<MainMenuController> self(this);
  key->onClick.AddListener([self, action = std::move(action)] {
    if (auto* controller = self.Get()) action(*controller);
  });
}

void MainMenuController::BindKeysToExit() {
  ClearKeys();
  AddKey(leftButton, [](MainMenuController& c) { c.ShowExit(true); });
  AddKey(rightButton, [](MainMenuController& c) { c.ShowExit(true); });
}

// ---- latest intent wins ----

void MainMenuController::SetObjectActive(engine::GameObject* obj, bool active) {
  if (!obj) return;
  if (active) SetScreenTouchable(obj, true);
  obj->SetActive(active);
}

void MainMenuController::SetScreenTouchable(engine::GameObject* screen, bool touchable) {
  if (!screen) return;
  auto it = untouchable_.find(screen);
  if (touchable) {
    if (it == untouchable_.end()) return;
    for (auto& button : it->second.buttons) {
      if (button) button->interactable = true;
    }
    for (auto& image : it->second.images) {
      if (image) image->raycastTarget = true;
    }
    untouchable_.erase(it);
    return;
  }
  if (it != untouchable_.end()) return;
  SwitchedOff& off = untouchable_[screen];
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& object) {
    for (auto& component : object.components()) {
      if (auto* button = dynamic_cast<ui::Button*>(component.get());
          button && button->interactable) {
        button->interactable = false;
        off.buttons.emplace_back(button);
      } else if (auto* image = dynamic_cast<ui::Image*>(component.get());
                 image && image->raycastTarget) {
        image->raycastTarget = false;
        off.images.emplace_back(image);
      }
    }
    for (auto& child : object.children()) visit(*child);
  };
  visit(*screen);
}

void MainMenuController::SetFlag(ui::Animator* animator, const std::string& flag, bool value) {
  if (!animator) return;
  animator->SetBool(flag, value);
}

// ---- sounds ----

void MainMenuController::Click() {
  if (auto* sound = SoundManager::Play()) sound->Click();
}

void MainMenuController::ClickWith(size_t index) {
  auto* sound = SoundManager::Play();
  if (sound && index < sound->clickClip.size()) sound->Click(sound->clickClip[index]);
}

void MainMenuController::Effect() {
  if (auto* sound = SoundManager::Play()) sound->Effect();
}
