// The speech repeater screen, and the controller's speech operations forwarding to it.
#include "speech/speech_screen.h"

#include "ads/ad_manager.h"
#include "platform/audio/source.h"
#include "platform/engine/world.h"
#include "platform/speech/speech_repeater.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "shell/main_menu_controller.h"
#include "shell/permission_wait.h"

namespace {

constexpr const char* kMicrophone = "android.permission.RECORD_AUDIO";
constexpr float kAppsHideSeconds = 1;
constexpr float kPanelShowSeconds = 0.7f;
constexpr float kListenSeconds = 1;

bool SameColor(const ui::Color& a, const ui::Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace

SpeechScreen& MainMenuController::Speech() {
  if (!speech_) speech_ = shell::MakeScreen<SpeechScreen>(kit_);
  return *speech_;
}

void MainMenuController::ShowSpeechRepeaterPanel() {
  Speech().ShowSpeechRepeaterPanel();
}

void MainMenuController::CloseSpeechRepeater() {
  Speech().CloseSpeechRepeater();
}

void MainMenuController::BeginTalkingEventHandler() {
  Speech().BeginTalkingEventHandler();
}

void MainMenuController::EndTalkingEventHandler(ClipRef) {
  Speech().EndTalkingEventHandler();
}

void MainMenuController::EndAudioPlayingEventHandler() {
  Speech().EndAudioPlayingEventHandler();
}

SpeechScreen::SpeechScreen(shell::ScreenKit& kit) : kit_(kit), listening_(kit.Phone()) {}

void SpeechScreen::ShowSpeechRepeaterPanel() {
  // The grid is left from here, not once the interstitial covers it: the question takes frames,
  // and another app chosen meanwhile would open on top of this one. A refusal shows it again.
  kit_.SetScreenTouchable(kit_.Apps(), false);
  // The grid's keys stay bound while the question is out: a child who leaves the grid meanwhile
  // has the last word, and neither the refusal's closing nor the grant's ad lands on top.
  kit_.Start(SpeechRepaterCheckPermission(kit_.TakeIntent()));
}

engine::Routine SpeechScreen::SpeechRepaterCheckPermission(engine::ClaimTicket intent) {
  device::PermissionAnswer result = device::PermissionAnswer::Denied;
  co_await shell::AwaitPermission(kit_.World(), kMicrophone, &result);
  if (!intent.Holds()) co_return;
  if (result != device::PermissionAnswer::Granted) {
    CloseSpeechRepeater();
    co_return;
  }
  if (auto* ads = AdManager::Instance()) {
    ads->AdCloseEvent.RemoveAllListeners();
    ads->AdCloseEvent.AddListener(kit_.WhileAlive([this] { ShowSpeechRepeater(); }));
    ads->ShowInterstitialAd();
  }
}

void SpeechScreen::ShowSpeechRepeater() {
  shell::Click();
  // The repeater comes to life with its object: it exists from here on.
  kit_.SetObjectActive(speechRepeaterCore, true);
  if (auto* repeater = speech::SpeechRepeater::Instance()) {
    repeater->beginTalking.Subscribe(kit_.Phone(), &MainMenuController::BeginTalkingEventHandler);
    repeater->endTalking.Subscribe(kit_.Phone(), &MainMenuController::EndTalkingEventHandler);
    repeater->endOfPlayback.Subscribe(kit_.Phone(),
                                      &MainMenuController::EndAudioPlayingEventHandler);
  }
  kit_.LeaveAppsGrid(kAppsHideSeconds);
  kit_.Start(kit_.IenumActivObj(true, kPanelShowSeconds, panelSpeechRepeater));
  kit_.Start(PlaySpeech(true, kListenSeconds));
  kit_.ClearKeys();
  kit_.AddKey(shell::Key::Left, [] { shell::Click(); });
  kit_.AddKey(shell::Key::Left, [this] { CloseSpeechRepeater(); });
  kit_.AddKey(shell::Key::Right, [] { shell::Click(); });
  kit_.AddKey(shell::Key::Right, [this] { StartStopListening(); });
}

engine::Routine SpeechScreen::PlaySpeech(bool play, float duration) {
  // Listening is claimed like an object's active state: a later intent (the right key, closing)
  // drops this step if it is still waiting.
  const engine::ClaimTicket ticket = listening_.Take();
  co_await engine::Seconds(duration);
  if (!ticket.Holds()) co_return;
  SetListening(play);
}

void SpeechScreen::StartStopListening() {
  const bool stopped = statusSpeechImg && SameColor(statusSpeechImg->color, ui::Color::White);
  listening_.Take();
  SetListening(stopped);
}

void SpeechScreen::SetListening(bool listen) {
  if (statusSpeechImg) statusSpeechImg->color = listen ? ui::Color::Green : ui::Color::White;
  auto* repeater = speech::SpeechRepeater::Instance();
  if (!repeater) return;
  if (listen)
    repeater->StartListening();
  else
    repeater->StopListening();
}

void SpeechScreen::CloseSpeechRepeater() {
  if (auto* repeater = speech::SpeechRepeater::Instance()) {
    repeater->beginTalking.Unsubscribe(kit_.Phone(), &MainMenuController::BeginTalkingEventHandler);
    repeater->endTalking.Unsubscribe(kit_.Phone(), &MainMenuController::EndTalkingEventHandler);
    repeater->endOfPlayback.Unsubscribe(kit_.Phone(),
                                        &MainMenuController::EndAudioPlayingEventHandler);
  }
  kit_.Start(PlaySpeech(false, 0));
  if (speechRepeaterCore) {
    if (auto* source = speech::FindPlaybackSource(*speechRepeaterCore)) {
      source->Stop();
      // The last recording: the source held the only reference the repeater left.
      source->clip.reset();
    }
  }
  kit_.SetObjectActive(speechRepeaterCore, false);
  shell::Effect();
  kit_.ClearKeys();
  CloseSpeechHandle();
}

void SpeechScreen::CloseSpeechHandle() {
  shell::Click();
  kit_.PlayRipple();
  kit_.SetObjectActive(kit_.Apps(), true);
  shell::ScreenKit::SetFlag(kit_.AppsAnimator(), "MenuIn", true);
  kit_.SetObjectActive(panelSpeechRepeater, false);
}

void SpeechScreen::BeginTalkingEventHandler() {
  if (statusSpeechImg) statusSpeechImg->color = ui::Color::Red;
}

void SpeechScreen::EndTalkingEventHandler() {
  if (statusSpeechImg) statusSpeechImg->color = ui::Color::Yellow;
}

void SpeechScreen::EndAudioPlayingEventHandler() {
  if (statusSpeechImg) statusSpeechImg->color = ui::Color::Green;
}
