// The video screen, and the controller's video operations forwarding to it.
#include "video/video_screen.h"

#include "ads/ad_manager.h"
#include "platform/device/preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/mask.h"
#include "platform/ui/page_scroller.h"
#include "platform/video/streaming_video_player.h"
#include "shell/main_menu_controller.h"

namespace {

constexpr float kAppsHideSeconds = 1;
constexpr float kChooserShowSeconds = 0.8f;
constexpr float kControlShowSeconds = 0.7f;
constexpr float kFinishPanelSeconds = 0.5f;
constexpr float kFinishFadeSeconds = 1;
constexpr int kDefaultQuality = 2;

// The stored setting as the player's quality: standard and HD as stored, anything else full HD.
int PlayerQuality(int stored) {
  return stored == 0 || stored == 1 ? stored : 2;
}

}  // namespace

// Builds the screen on first use and reuses it while video_ is set. The forwarders below all go
// through here, so none of them depends on which operation comes first.
VideoScreen& MainMenuController::Video() {
  if (!video_) video_ = shell::MakeScreen<VideoScreen>(kit_);
  return *video_;
}

void MainMenuController::SetVideoScreenFade(bool fadeIn, bool transition) {
  Video().SetVideoScreenFade(fadeIn, transition);
}

// Not a coroutine itself: it has no co_await and hands the screen's routine back, so it is up to
// the caller to start it.
engine::Routine MainMenuController::SetVideoScreenFade(bool fadeIn, bool transition,
                                                       float duration) {
  return Video().SetVideoScreenFade(fadeIn, transition, duration);
}

void MainMenuController::PlayVideo(std::string url) {
  // The string was taken by value, so moving it passes the text on without a second copy.
  Video().PlayVideo(std::move(url));
}

void MainMenuController::ChooseVideo(bool show) {
  Video().ChooseVideo(show);
}

void MainMenuController::ResumeVideo() {
  Video().ResumeVideo();
}

void MainMenuController::RetryVideo() {
  Video().RetryVideo();
}

void MainMenuController::BackVideoPlayer() {
  Video().BackVideoPlayer();
}

void MainMenuController::CloseVideoPlayer() {
  Video().CloseVideoPlayer();
}

void MainMenuController::HandleVideoFinish() {
  Video().HandleVideoFinish();
}

void MainMenuController::HandleVideoStarted() {
  Video().HandleVideoStarted();
}

void MainMenuController::HandleVideoPaused() {
  Video().HandleVideoPaused();
}

void VideoScreen::SetVideoScreenFade(bool fadeIn, bool transition) {
  shell::ScreenKit::SetFlag(videoLoadingAnim, "VideoLoadingTransition", transition);
  shell::ScreenKit::SetFlag(videoLoadingAnim, "VideoLoadingIn", fadeIn);
}

engine::Routine VideoScreen::SetVideoScreenFade(bool fadeIn, bool transition, float duration) {
  shell::ScreenKit::SetFlag(videoLoadingAnim, "VideoLoadingIn", fadeIn);
  if (!videoLoadingAnim) co_return;
  ui::Animator* overlay = videoLoadingAnim;
  // The ticket has to be taken before the wait. Taken afterwards, it would outrank a back or close
  // that came during the wait, and the old fade would overwrite their flag.
  engine::ClaimTicket ticket = overlay->ClaimFlag("VideoLoadingTransition");
  co_await engine::Seconds(duration);
  // A later fade (a back, a close, a new start) has the last word on the overlay; the ticket
  // also stops holding if the overlay is gone.
  if (!ticket.Holds()) co_return;
  shell::ScreenKit::SetFlag(overlay, "VideoLoadingTransition", transition);
}

void VideoScreen::ChooseVideo(bool show) {
  if (show) {
    shell::Click();
    if (auto* ads = AdManager::Instance()) {
      // The chooser opens on its own timer: closing this ad triggers nothing.
      ads->AdCloseEvent.RemoveAllListeners();
      ads->ShowInterstitialAd();
    }
    // FFmpeg loads while the chooser opens, not when a video is tapped.
    if (auto* backend = kit_.World().services().Find<video::VideoBackend>()) backend->Prepare();
    kit_.LeaveAppsGrid(kAppsHideSeconds);
    kit_.Start(kit_.IenumActivObj(true, kChooserShowSeconds, panelVideoSelect));
    // The page keys are bound at once, while the panel is still on its 0.8 second show; the
    // handlers bound before are gone from here on.
    BindVideoChooserKeys();
    return;
  }
  kit_.PlayRipple();
  kit_.Start(kit_.IenumActivObj(false, 0, panelVideoSelect));
  kit_.SetScreenTouchable(panelVideoSelect, false);
  kit_.Start(kit_.IenumActivObj(true, 0, kit_.Apps()));
  shell::ScreenKit::SetFlag(kit_.AppsAnimator(), "MenuIn", true);
  shell::Effect();
  // Drops the page handlers, which would otherwise keep turning pages of the closed chooser.
  kit_.ClearKeys();
}

void VideoScreen::BindVideoChooserKeys() {
  kit_.ClearKeys();
  kit_.AddKey(shell::Key::Left, [this] {
    if (ytScrollSnap) ytScrollSnap->PreviousScreen();
    shell::Click();
  });
  kit_.AddKey(shell::Key::Right, [this] {
    if (ytScrollSnap) ytScrollSnap->NextScreen();
    shell::Click();
  });
}

void VideoScreen::PlayVideo(std::string url) {
  shell::Click();
  // Stays 2 when no Preferences service is registered, and PlayerQuality turns any stored value
  // but 0 and 1 into 2 as well: a stored 5 plays as full HD.
  int stored = kDefaultQuality;
  if (auto* prefs = kit_.World().services().Find<device::Preferences>())
    stored = prefs->GetInt("VideoQuality", kDefaultQuality);
  kit_.SetObjectActive(panelVideoSelect, false);
  // The pause button stays hidden until HandleVideoStarted shows it, so it is not offered while
  // the video is still loading.
  kit_.SetObjectActive(panelVideoControl, false);
  kit_.SetObjectActive(videoScreenLayout, true);
  kit_.SetObjectActive(panelVideoScreen, true);
  if (youtubePlayer) {
    youtubePlayer->SetUrl(url);
    kit_.SetObjectActive(&youtubePlayer->gameObject(), true);
    youtubePlayer->SetQuality(PlayerQuality(stored));
    youtubePlayer->Play(url);
  }
  if (scrennmask) scrennmask->showMaskGraphic = false;
  kit_.ClearKeys();
  // Each key carries two handlers, the click and the action. Left ends in the chooser with its
  // page keys bound again, right ends in the apps grid with the keys cleared.
  kit_.AddKey(shell::Key::Left, [] { shell::Click(); });
  kit_.AddKey(shell::Key::Right, [] { shell::Click(); });
  kit_.AddKey(shell::Key::Left, [this] { BackVideoPlayer(); });
  kit_.AddKey(shell::Key::Right, [this] { CloseVideoPlayer(); });
}

void VideoScreen::HandleVideoStarted() {
  SetVideoScreenFade(false, false);
  // A start the player reports after the screen was left brings no pause button back.
  if (videoScreenLayout && !videoScreenLayout->activeSelf()) return;
  // Reached when the layout is active or the field is null, so a scene without a layout still gets
  // its pause button, 0.7 seconds after the start.
  kit_.Start(kit_.IenumActivObj(true, kControlShowSeconds, panelVideoControl));
}

void VideoScreen::HandleVideoPaused() {
  shell::Click();
  kit_.SetObjectActive(panelVideoPause, true);
  kit_.SetObjectActive(panelVideoControl, false);
}

void VideoScreen::ResumeVideo() {
  shell::Click();
  kit_.SetObjectActive(panelVideoPause, false);
  kit_.SetObjectActive(panelVideoControl, true);
  if (youtubePlayer) youtubePlayer->TogglePause();
}

void VideoScreen::HandleVideoFinish() {
  if (auto* ads = AdManager::Instance()) {
    // Clearing first leaves one listener however often a video finishes; otherwise each earlier
    // finish would run VideoFinishPlay again when this ad closes.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->AdCloseEvent.AddListener(kit_.WhileAlive([this] { VideoFinishPlay(); }));
    ads->ShowInterstitialAd();
  }
}

void VideoScreen::VideoFinishPlay() {
  // Two timers run side by side: the finish panel is due after 0.5 seconds, the overlay's
  // transition flag after 1. Leaving in between takes over that flag through LeaveVideoScreen, so
  // the late step is dropped.
  kit_.Start(SetVideoScreenFade(true, true, kFinishFadeSeconds));
  kit_.SetObjectActive(panelVideoControl, false);
  kit_.Start(kit_.IenumActivObj(true, kFinishPanelSeconds, panelVideoFinsih));
}

void VideoScreen::RetryVideo() {
  shell::Click();
  kit_.SetObjectActive(panelVideoFinsih, false);
  // No address is passed, so the player replays what PlayVideo gave it. The overlay raised by
  // VideoFinishPlay is not touched here; HandleVideoStarted clears it.
  if (youtubePlayer) youtubePlayer->Replay();
}

void VideoScreen::LeaveVideoScreen(bool toChooser) {
  shell::Click();
  SetVideoScreenFade(true, true);
  // Hiding the pause button is also a claim, so a show still due from the start never lands.
  kit_.SetObjectActive(panelVideoControl, false);
  kit_.SetObjectActive(panelVideoPause, false);
  kit_.SetObjectActive(panelVideoFinsih, false);
  kit_.SetObjectActive(videoScreenLayout, false);
  if (!toChooser) kit_.SetObjectActive(panelVideoScreen, false);
  if (youtubePlayer) kit_.SetObjectActive(&youtubePlayer->gameObject(), false);
  if (scrennmask) scrennmask->showMaskGraphic = true;
}

void VideoScreen::BackVideoPlayer() {
  LeaveVideoScreen(true);
  // LeaveVideoScreen(true) skipped this panel, so it is hidden here, before the chooser appears.
  kit_.SetObjectActive(panelVideoScreen, false);
  kit_.SetObjectActive(panelVideoSelect, true);
  BindVideoChooserKeys();
}

void VideoScreen::CloseVideoPlayer() {
  LeaveVideoScreen(false);
  kit_.SetObjectActive(kit_.Apps(), true);
  shell::Effect();
  kit_.ClearKeys();
}
