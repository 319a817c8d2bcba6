// The music screen: opens the player from the apps grid, turns the phone's keys into volume
// down and up, plays a track chosen from the list, and closes back to the grid; a banner
// shows while it is open.
#include "ads/ad_manager.h"
#include "media/music_player.h"
#include "platform/engine/game_object.h"
#include "platform/ui/particle_effect.h"
#include "shell/main_menu_controller.h"

namespace {

constexpr float kAppsOutSeconds = 1;
constexpr float kPanelInSeconds = 0.9f;
constexpr float kPlayerInSeconds = 0.7f;
constexpr float kVolumeStep = 0.1f;

}  // namespace

void MainMenuController::ShowMusicPlayer() {
  Click();
  if (auto* ads = AdManager::Instance()) {
    // The screen opens on its own timers: closing this ad triggers nothing.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->ShowInterstitialAd();
    ads->ShowBannerAd(true, AdManager::BannerType::AdmobBanner);
  }
  LeaveAppsGrid(kAppsOutSeconds);
  StartRoutine(IenumActivObj(true, kPanelInSeconds, panelMusicPlayer));
  if (musicPlayerCore) {
    StartRoutine(IenumActivObj(true, kPlayerInSeconds, &musicPlayerCore->gameObject()));
  }
  ClearKeys();
  AddKey(leftButton, [](MainMenuController& c) { c.SetMusicPlayerVolume(false); });
  AddKey(rightButton, [](MainMenuController& c) { c.SetMusicPlayerVolume(true); });
}

void MainMenuController::SetMusicPlayerVolume(bool add) {
  Click();
  if (!musicPlayerCore) return;
  // The bound is tested before the step and the result is not clamped: ten steps down from 1
  // end a hair below 0, and the next press does nothing.
  float& volume = musicPlayerCore->m_Volumen;
  if (add) {
    if (volume < 1) volume += kVolumeStep;
  } else if (volume > 0) {
    volume += -kVolumeStep;
  }
}

void MainMenuController::PlayClip(ClipRef clip) {
  Click();
  if (musicPlayerCore) musicPlayerCore->NewClip(std::move(clip), true);
}

void MainMenuController::CloseMusicPlayer() {
  Click();
  if (auto* ads = AdManager::Instance()) {
    ads->ShowBannerAd(false, AdManager::BannerType::AdmobBanner);
  }
  if (rippleFx) rippleFx->Play();
  if (musicPlayerCore) {
    SetObjectActive(&musicPlayerCore->gameObject(), false);
    musicPlayerCore->Stop();
  }
  SetObjectActive(panelMusicPlayer, false);
  SetObjectActive(apps, true);
  Effect();
  ClearKeys();
}
