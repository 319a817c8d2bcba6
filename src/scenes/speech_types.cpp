/*
 * Binds the names a scene uses to C++ members, first for the speech repeater and then for the
 * speech part of the phone controller.
 */
#include "scenes/speech_types.h"

#include "platform/speech/speech_repeater.h"
#include "platform/ui/image.h"
#include "shell/main_menu_controller.h"
#include "speech/speech_screen.h"

namespace scenes {

void RegisterSpeechTypes(Registry& r) {
  using S = speech::SpeechRepeater;
  r.Component<S>("SpeechRepeater")
      .Field("pitchSemitones", &S::pitchSemitones)
      .Op("StartListening", &S::StartListening)
      .Op("StopListening", &S::StopListening);

  using C = MainMenuController;
  // These fields live on the SpeechScreen, so each is given as two members, the controller's
  // accessor and the field behind it; the operations are the controller's own.
  r.Component<C>("MainMenuController")
      .Field("speechRepeaterCore", &C::Speech, &SpeechScreen::speechRepeaterCore)
      .Field("panelSpeechRepeater", &C::Speech, &SpeechScreen::panelSpeechRepeater)
      .Field("statusSpeechImg", &C::Speech, &SpeechScreen::statusSpeechImg)
      .Op("ShowSpeechRepeaterPanel", &C::ShowSpeechRepeaterPanel)
      .Op("CloseSpeechRepeater", &C::CloseSpeechRepeater);
}

}  // namespace scenes
