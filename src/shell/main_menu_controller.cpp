// The controller's own life: the one instance, the start-up, the stored settings it applies
// and the keys it starts with.
#include "shell/main_menu_controller.h"

#include "ads/ad_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/device/preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"

void MainMenuController::OnCreate() {
  if (!instance_) instance_ = this;
}

// An animator whose object is not set in the scene stays null, which the kit's transitions accept.
void MainMenuController::OnStart() {
  if (menu) menuAnim = menu->GetComponent<ui::Animator>();
  if (home) homeAnim = home->GetComponent<ui::Animator>();
  if (apps) appsAnim = apps->GetComponent<ui::Animator>();
  rippleFxMain = rippleFx;
  LoadSettings();
  BindKeysToExit();
  if (auto* ads = AdManager::Instance()) ads->ShowSplashAd();
}

// Without a preferences service both settings are left alone. A missing volume reads as 1. Quality
// 2 is written only when the key is absent, so a stored 0 survives the next start.
void MainMenuController::LoadSettings() {
  auto* prefs = world().services().Find<device::Preferences>();
  if (!prefs) return;
  float volume = prefs->GetFloat("Volume", 1);
  audio::AudioSystem::SetPhoneVolume(world(), volume, audioSources);
  if (!prefs->HasKey("VideoQuality")) prefs->SetInt("VideoQuality", 2);
}

// AddKey adds to what a key already does, so without the clearing a second call would make one
// press run ShowExit twice.
void MainMenuController::BindKeysToExit() {
  kit_.ClearKeys();
  kit_.AddKey(shell::Key::Left, [this] { ShowExit(true); });
  kit_.AddKey(shell::Key::Right, [this] { ShowExit(true); });
}
