// The speech repeater screen: the microphone permission, the interstitial, the screen opened
// with listening on, the right key starting and stopping listening, the status image's colour
// following the repeater's events, and closing, which discards the last recording.
#include "ads/ad_manager.h"
#include "platform/audio/source.h"
#include "platform/device/permission_service.h"
#include "platform/engine/world.h"
#include "platform/speech/speech_repeater.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "shell/main_menu_controller.h"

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

void MainMenuController::ShowSpeechRepeaterPanel() {
  // The grid is left from here, not once the interstitial covers it: the question takes frames,
  // and another app chosen meanwhile would open on top of this one. A refusal shows it again.
  SetScreenTouchable(apps, false);
  StartRoutine(SpeechRepaterCheckPermission());
}

engine::Routine MainMenuController::SpeechRepaterCheckPermission() {
  co_await engine::EndOfFrame();
  // Each routine waits on its own answer: a later tap's grant must not release this one too
  // (one tap, one interstitial).
  device::PermissionAnswer result = device::PermissionAnswer::Denied;
  if (auto* permissions = world().services().Find<device::PermissionService>())
    result = co_await permissions->Request(kMicrophone);
  co_await engine::EndOfFrame();
  // Not asked again: the routine waits for good on an undecided answer.
  while (result == device::PermissionAnswer::ShouldAsk) co_await engine::NextFrame();
  co_await engine::EndOfFrame();
  if (result != device::PermissionAnswer::Granted) {
    CloseSpeechRepeater();
    co_return;
  }
  co_await engine::EndOfFrame();
  if (auto* ads = AdManager::Instance()) {
    ads->AdCloseEvent.RemoveAllListeners();
    engine::Handle<MainMenuController> self(this);
    ads->AdCloseEvent.AddListener([self] {
      if (auto* c = self.Get()) c->ShowSpeechRepeater();
    });
    ads->ShowInterstitialAd();
  }
}

void MainMenuController::ShowSpeechRepeater() {
  Click();
  // The repeater comes to life with its object: it exists from here on.
  SetObjectActive(speechRepeaterCore, true);
  if (auto* repeater = speech::SpeechRepeater::Instance()) {
    repeater->beginTalking.Subscribe(*this, &MainMenuController::BeginTalkingEventHandler);
    repeater->endTalking.Subscribe(*this, &MainMenuController::EndTalkingEventHandler);
    repeater->endOfPlayback.Subscribe(*this, &MainMenuController::EndAudioPlayingEventHandler);
  }
  LeaveAppsGrid(kAppsHideSeconds);
  StartRoutine(IenumActivObj(true, kPanelShowSeconds, panelSpeechRepeater));
  StartRoutine(PlaySpeech(true, kListenSeconds));
  ClearKeys();
  AddKey(leftButton, [](MainMenuController&) { Click(); });
  AddKey(leftButton, [](MainMenuController& c) { c.CloseSpeechRepeater(); });
  AddKey(rightButton, [](MainMenuController&) { Click(); });
  AddKey(rightButton, [](MainMenuController& c) { c.StartStopListening(); });
}

engine::Routine MainMenuController::PlaySpeech(bool play, float duration) {
  // Listening is claimed like an object's active state: a later intent (the right key, closing)
  // drops this step if it is still waiting.
  const engine::ClaimTicket ticket = listening_.Take();
  co_await engine::Seconds(duration);
  if (!ticket.Holds()) co_return;
  SetListening(play);
}

void MainMenuController::StartStopListening() {
  const bool stopped = statusSpeechImg && SameColor(statusSpeechImg->color, ui::Color::White);
  listening_.Take();
  SetListening(stopped);
}

void MainMenuController::SetListening(bool listen) {
  if (statusSpeechImg) statusSpeechImg->color = listen ? ui::Color::Green : ui::Color::White;
  auto* repeater = speech::SpeechRepeater::Instance();
  if (!repeater) return;
  if (listen)
    repeater->StartListening();
  else
    repeater->StopListening();
}

void MainMenuController::CloseSpeechRepeater() {
  if (auto* repeater = speech::SpeechRepeater::Instance()) {
    repeater->beginTalking.Unsubscribe(*this, &MainMenuController::BeginTalkingEventHandler);
    repeater->endTalking.Unsubscribe(*this, &MainMenuController::EndTalkingEventHandler);
    repeater->endOfPlayback.Unsubscribe(*this, &MainMenuController::EndAudioPlayingEventHandler);
  }
  StartRoutine(PlaySpeech(false, 0));
  if (speechRepeaterCore) {
    if (auto* source = speech::FindPlaybackSource(*speechRepeaterCore)) {
      source->Stop();
      // The last recording: the source held the only reference the repeater left.
      source->clip.reset();
    }
  }
  SetObjectActive(speechRepeaterCore, false);
  Effect();
  ClearKeys();
  CloseSpeechHandle();
}

void MainMenuController::CloseSpeechHandle() {
  Click();
  if (rippleFx) rippleFx->Play();
  SetObjectActive(apps, true);
  SetFlag(appsAnim, "MenuIn", true);
  SetObjectActive(panelSpeechRepeater, false);
}

void MainMenuController::BeginTalkingEventHandler() {
  if (statusSpeechImg) statusSpeechImg->color = ui::Color::Red;
}

void MainMenuController::EndTalkingEventHandler(ClipRef) {
  if (statusSpeechImg) statusSpeechImg->color = ui::Color::Yellow;
}

void MainMenuController::EndAudioPlayingEventHandler() {
  if (statusSpeechImg) statusSpeechImg->color = ui::Color::Green;
}
