// The video screen's operations of the phone controller: the chooser of pages, the player
// screen with its loading overlay, pause, finish with its interstitial, retry, back and close.
#include <string>

#include "ads/ad_manager.h"
#include "platform/device/preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/mask.h"
#include "platform/ui/page_scroller.h"
#include "platform/ui/particle_effect.h"
#include "platform/video/streaming_video_player.h"
#include "shell/main_menu_controller.h"

namespace {

constexpr float kAppsHideSeconds = 1;
constexpr float kChooserShowSeconds = 0.8f;
constexpr float kControlShowSeconds = 0.7f;
constexpr float kFinishPanelSeconds = 0.5f;
constexpr float kFinishFadeSeconds = 1;
// Used when there is no Preferences service or nothing stored; PlayerQuality(2) gives 2, so the
// default is full HD.
constexpr int kDefaultQuality = 2;

// The stored setting as the player's quality: standard and HD as stored, anything else full HD.
int PlayerQuality(int stored) {
  // Settings 0 and 1 pass through; 2, 7 or -1 all give 2, so SetQuality only gets 0, 1 or 2.
  return stored == 0 || stored == 1 ? stored : 2;
}

}  // namespace

void MainMenuController::SetVideoScreenFade(bool fadeIn, bool transition) {
  SetFlag(videoLoadingAnim, "VideoLoadingTransition", transition);
  SetFlag(videoLoadingAnim, "VideoLoadingIn", fadeIn);
}

// Splits the fade in time: the In flag changes before the wait and the transition flag after it.
// VideoFinishPlay's (true, true, 1) therefore sets VideoLoadingIn first and VideoLoadingTransition
// one second later, if the claim still holds.
engine::Routine MainMenuController::SetVideoScreenFade(bool fadeIn, bool transition,
                                                       float duration) {
  SetFlag(videoLoadingAnim, "VideoLoadingIn", fadeIn);
  if (!videoLoadingAnim) co_return;
  // The local keeps the animator the ticket was taken on, so the flag set after the wait goes to
  // that same one even if the field changes meanwhile.
  ui::Animator* overlay = videoLoadingAnim;
  engine::ClaimTicket ticket = overlay->ClaimFlag("VideoLoadingTransition");
  co_await engine::Seconds(duration);
  // A later fade (a back, a close, a new start) has the last word on the overlay; the ticket
  // also stops holding if the overlay is gone.
  if (!ticket.Holds()) co_return;
  SetFlag(overlay, "VideoLoadingTransition", transition);
}

void MainMenuController::ChooseVideo(bool show) {
  if (show) {
    Click();
    if (auto* ads = AdManager::Instance()) {
      // The chooser opens on its own timer: closing this ad triggers nothing.
      ads->AdCloseEvent.RemoveAllListeners();
      // Had the listeners stayed, a VideoFinishPlay added by HandleVideoFinish would run when this
      // ad closes and bring up the finish panel over the chooser.
      ads->ShowInterstitialAd();
    }
    LeaveAppsGrid(kAppsHideSeconds);
    StartRoutine(IenumActivObj(true, kChooserShowSeconds, panelVideoSelect));
    BindVideoChooserKeys();
    return;
  }
  if (rippleFx) rippleFx->Play();
  StartRoutine(IenumActivObj(false, 0, panelVideoSelect));
  SetScreenTouchable(panelVideoSelect, false);
  StartRoutine(IenumActivObj(true, 0, apps));
  SetFlag(appsAnim, "MenuIn", true);
  Effect();
  ClearKeys();
}

void MainMenuController::BindVideoChooserKeys() {
  // AddKey adds to what a key already does, as PlayVideo's two handlers per key show. Without
  // clearing, coming back from the player would leave its back and close handlers on the same
  // keys.
  ClearKeys();
  AddKey(leftButton, [](MainMenuController& c) {
    if (c.ytScrollSnap) c.ytScrollSnap->PreviousScreen();
    Click();
  });
  AddKey(rightButton, [](MainMenuController& c) {
    if (c.ytScrollSnap) c.ytScrollSnap->NextScreen();
    Click();
  });
}

void MainMenuController::PlayVideo(std::string url) {
  Click();
  int stored = kDefaultQuality;
  if (auto* prefs = world().services().Find<device::Preferences>())
    stored = prefs->GetInt("VideoQuality", kDefaultQuality);
  SetObjectActive(panelVideoSelect, false);
  SetObjectActive(panelVideoControl, false);
  SetObjectActive(videoScreenLayout, true);
  SetObjectActive(panelVideoScreen, true);
  if (youtubePlayer) {
    // The address is set before the object wakes, and the quality before Play, so playback starts
    // with both in place. LeaveVideoScreen switches this object off, hence the activation on each
    // PlayVideo.
    youtubePlayer->SetUrl(url);
    SetObjectActive(&youtubePlayer->gameObject(), true);
    youtubePlayer->SetQuality(PlayerQuality(stored));
    youtubePlayer->Play(url);
  }
  if (scrennmask) scrennmask->showMaskGraphic = false;
  ClearKeys();
  AddKey(leftButton, [](MainMenuController&) { Click(); });
  AddKey(rightButton, [](MainMenuController&) { Click(); });
  AddKey(leftButton, [](MainMenuController& c) { c.BackVideoPlayer(); });
  AddKey(rightButton, [](MainMenuController& c) { c.CloseVideoPlayer(); });
}

void MainMenuController::HandleVideoStarted() {
  SetVideoScreenFade(false, false);
  StartRoutine(IenumActivObj(true, kControlShowSeconds, panelVideoControl));
}

void MainMenuController::HandleVideoPaused() {
  Click();
  SetObjectActive(panelVideoPause, true);
  SetObjectActive(panelVideoControl, false);
}

void MainMenuController::ResumeVideo() {
  Click();
  SetObjectActive(panelVideoPause, false);
  SetObjectActive(panelVideoControl, true);
  // TogglePause flips the state, so this relies on the player being paused; HandleVideoPaused only
  // swaps the panels and does not pause it.
  if (youtubePlayer) youtubePlayer->TogglePause();
}

void MainMenuController::HandleVideoFinish() {
  if (auto* ads = AdManager::Instance()) {
    ads->AdCloseEvent.RemoveAllListeners();
    // The ad can close after the controller is gone; the handle then gives null and the callback
    // does nothing, where a captured this would dangle.
    engine::Handle<MainMenuController> self(this);
    ads->AdCloseEvent.AddListener([self] {
      if (auto* c = self.Get()) c->VideoFinishPlay();
    });
    ads->ShowInterstitialAd();
  }
}

void MainMenuController::VideoFinishPlay() {
  StartRoutine(SetVideoScreenFade(true, true, kFinishFadeSeconds));
  SetObjectActive(panelVideoControl, false);
  StartRoutine(IenumActivObj(true, kFinishPanelSeconds, panelVideoFinsih));
}

void MainMenuController::RetryVideo() {
  Click();
  SetObjectActive(panelVideoFinsih, false);
  if (youtubePlayer) youtubePlayer->Replay();
}

// With toChooser true the screen panel is left to the caller, and BackVideoPlayer hides it before
// showing the chooser; with false it is hidden here.
void MainMenuController::LeaveVideoScreen(bool toChooser) {
  Click();
  SetVideoScreenFade(true, true);
  SetObjectActive(panelVideoPause, false);
  SetObjectActive(panelVideoFinsih, false);
  SetObjectActive(videoScreenLayout, false);
  if (!toChooser) SetObjectActive(panelVideoScreen, false);
  if (youtubePlayer) SetObjectActive(&youtubePlayer->gameObject(), false);
  if (scrennmask) scrennmask->showMaskGraphic = true;
}

void MainMenuController::BackVideoPlayer() {
  LeaveVideoScreen(true);
  SetObjectActive(panelVideoScreen, false);
  SetObjectActive(panelVideoSelect, true);
  BindVideoChooserKeys();
}

void MainMenuController::CloseVideoPlayer() {
  LeaveVideoScreen(false);
  SetObjectActive(apps, true);
  Effect();
  // Drops the player's handlers, so neither key can leave the same video twice.
  ClearKeys();
}
