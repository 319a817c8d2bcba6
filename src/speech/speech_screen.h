// The speech repeater screen of the phone: the microphone permission, the interstitial, listening
// on and off from the right key, the status image following the repeater; closing drops the take.
#pragma once

#include "platform/engine/claim.h"
#include "platform/engine/routine.h"
#include "shell/screen_kit.h"

namespace engine {
class GameObject;
}
namespace ui {
class Image;
}

class SpeechScreen {
 public:
  explicit SpeechScreen(shell::ScreenKit& kit);

  // ---- fields, set in the scene as the controller's ----
  engine::GameObject* speechRepeaterCore = nullptr;
  engine::GameObject* panelSpeechRepeater = nullptr;
  ui::Image* statusSpeechImg = nullptr;

  void ShowSpeechRepeaterPanel();
  void CloseSpeechRepeater();

  // The repeater's events, subscribed with the controller as their target so that they stop
  // with it.
  void BeginTalkingEventHandler();
  void EndTalkingEventHandler();
  void EndAudioPlayingEventHandler();

 private:
  // Lands (the refusal's closing, the grant's ad) only while `intent` holds.
  engine::Routine SpeechRepaterCheckPermission(engine::ClaimTicket intent);
  void ShowSpeechRepeater();
  engine::Routine PlaySpeech(bool play, float duration);
  void StartStopListening();
  void CloseSpeechHandle();
  // Listening now: the status image green (or white when off) and the repeater told so.
  void SetListening(bool listen);

  shell::ScreenKit& kit_;
  // Listening, claimed as object states are (engine/claim.h): by a delayed PlaySpeech when it
  // starts and by the right key.
  engine::Claim listening_;
};
