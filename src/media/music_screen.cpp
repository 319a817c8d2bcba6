// The music screen, and the controller's music operations forwarding to it.
#include "media/music_screen.h"

#include "ads/ad_manager.h"
#include "media/music_player.h"
#include "platform/engine/game_object.h"
#include "shell/main_menu_controller.h"

namespace {

constexpr float kAppsOutSeconds = 1;
constexpr float kPanelInSeconds = 0.9f;
constexpr float kPlayerInSeconds = 0.7f;
constexpr float kVolumeStep = 0.1f;

}  // namespace

MusicScreen& MainMenuController::Music() {
  if (!music_) music_ = shell::MakeScreen<MusicScreen>(kit_);
  return *music_;
}

void MainMenuController::SetMusicPlayerVolume(bool add) {
  Music().SetMusicPlayerVolume(add);
}

void MainMenuController::ShowMusicPlayer() {
  Music().ShowMusicPlayer();
}

void MainMenuController::CloseMusicPlayer() {
  Music().CloseMusicPlayer();
}

void MainMenuController::PlayClip(ClipRef clip) {
  Music().PlayClip(std::move(clip));
}

void MusicScreen::ShowMusicPlayer() {
  shell::Click();
  if (auto* ads = AdManager::Instance()) {
    // The screen opens on its own timers: closing this ad triggers nothing.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->ShowInterstitialAd();
    ads->ShowBannerAd(true, AdManager::BannerType::AdmobBanner);
  }
  kit_.LeaveAppsGrid(kAppsOutSeconds);
  kit_.Start(kit_.IenumActivObj(true, kPanelInSeconds, panelMusicPlayer));
  if (musicPlayerCore) {
    kit_.Start(kit_.IenumActivObj(true, kPlayerInSeconds, &musicPlayerCore->gameObject()));
  }
  kit_.ClearKeys();
  kit_.AddKey(shell::Key::Left, [this] { SetMusicPlayerVolume(false); });
  kit_.AddKey(shell::Key::Right, [this] { SetMusicPlayerVolume(true); });
}

void MusicScreen::SetMusicPlayerVolume(bool add) {
  shell::Click();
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

void MusicScreen::PlayClip(ClipRef clip) {
  shell::Click();
  if (musicPlayerCore) musicPlayerCore->NewClip(std::move(clip), true);
}

void MusicScreen::CloseMusicPlayer() {
  shell::Click();
  if (auto* ads = AdManager::Instance()) {
    ads->ShowBannerAd(false, AdManager::BannerType::AdmobBanner);
  }
  kit_.PlayRipple();
  if (musicPlayerCore) {
    kit_.SetObjectActive(&musicPlayerCore->gameObject(), false);
    musicPlayerCore->Stop();
  }
  kit_.SetObjectActive(panelMusicPlayer, false);
  kit_.SetObjectActive(kit_.Apps(), true);
  shell::Effect();
  kit_.ClearKeys();
}
