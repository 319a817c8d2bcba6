// The phone scene's controller: home, menu, apps grid and exit dialog, the two phone keys, the
// panel transitions, the status bar, and the operations of every app screen opened from the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/device/permission_service.h"
#include "platform/engine/claim.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/sprite.h"

namespace audio {
class Source;
}
namespace ui {
class Animator;
class Button;
class Dropdown;
class Image;
class InputField;
class Mask;
class PageScroller;
class ParticleEffect;
class Slider;
class Text;
}  // namespace ui
namespace video {
class StreamingVideoPlayer;
}
class DeviceCameraController;
class MusicPlayer;

// One class for the whole phone scene: the shell's operations live in
// main_menu_controller.cpp, main_menu_navigation.cpp and main_menu_status_bar.cpp; each app
// screen defines its own operations in the folder of its app.
//
// Two rules every screen keeps:
// - The key convention: an operation that binds the keys first clears both lists (ClearKeys)
//   and then adds its own listeners (AddKey); one that leaves a screen clears them and adds
//   none, so the keys do nothing until the next screen binds them.
// - Latest intent wins (engine/claim.h): every change of an object's active state or of an
//   animation flag claims it, whoever makes it; a delayed step (IenumActivObj,
//   IenumAnimatorPanel) applies only if nothing has claimed the same object (or the same flag
//   of the same state machine) since it was started, so presses faster than a transition
//   leave the screens in the state of the last operation. A screen that is leaving is made
//   untouchable (SetScreenTouchable) until it is shown again, so its fading buttons start nothing.
namespace scenes {
class Registry;
// Declared again here for the friend declaration below.
void RegisterShellTypes(Registry& registry);  // NOLINT(readability-redundant-declaration)
}  // namespace scenes

class MainMenuController : public engine::Component {
  // Checks read the private state through the registry.
  friend void scenes::RegisterShellTypes(scenes::Registry& registry);

 public:
  using ClipRef = std::shared_ptr<const audio::Clip>;
  using SpriteRef = std::shared_ptr<const ui::Sprite>;

  // The phone scene's one controller, or null; a later controller leaves it in place.
  static MainMenuController* Instance() { return instance_.Get(); }

  // ---- fields, in declared order; all but the state machines are set in the scene ----
  ui::Mask* scrennmask = nullptr;
  engine::GameObject* home = nullptr;
  engine::GameObject* menu = nullptr;
  engine::GameObject* apps = nullptr;
  engine::GameObject* exit = nullptr;

 private:
  ui::Animator* menuAnim = nullptr;  // taken from `menu` at start-up
  ui::Animator* homeAnim = nullptr;  // taken from `home` at start-up

 public:
  ui::Animator* appsAnim = nullptr;  // taken from `apps` at start-up; app screens use it
  ui::ParticleEffect* rippleFx = nullptr;

 private:
  ui::ParticleEffect* rippleFxMain = nullptr;  // the start size lives on the effect itself

 public:
  ui::Button* leftButton = nullptr;
  ui::Button* rightButton = nullptr;
  ui::Text* jam = nullptr;
  ui::Text* tanggal = nullptr;
  ui::Image* fillBattery = nullptr;
  video::StreamingVideoPlayer* youtubePlayer = nullptr;
  engine::GameObject* panelVideoSelect = nullptr;
  engine::GameObject* panelVideoControl = nullptr;
  engine::GameObject* panelVideoPause = nullptr;
  engine::GameObject* panelVideoFinsih = nullptr;
  engine::GameObject* panelVideoScreen = nullptr;
  engine::GameObject* videoScreenLayout = nullptr;
  ui::Animator* videoLoadingAnim = nullptr;
  ui::PageScroller* ytScrollSnap = nullptr;
  engine::GameObject* webcam = nullptr;
  DeviceCameraController* cameraController = nullptr;
  engine::GameObject* speechRepeaterCore = nullptr;
  engine::GameObject* panelSpeechRepeater = nullptr;
  ui::Image* statusSpeechImg = nullptr;
  engine::GameObject* panelSetting = nullptr;
  ui::Button* btnScreenLock = nullptr;
  ui::InputField* inputName = nullptr;
  ui::InputField* inputPassword = nullptr;
  ui::Slider* sliderVolume = nullptr;
  ui::Button* btnCameraCheck = nullptr;
  ui::Button* btnMicCheck = nullptr;
  ui::Button* btnStorageCheck = nullptr;
  ui::Dropdown* vidQuality = nullptr;
  std::vector<SpriteRef> screenlockSpriteCheck;  // 0: off, 1: on
  std::vector<audio::Source*> audioSources;      // what the volume setting controls
  engine::GameObject* panelGame = nullptr;
  ui::PageScroller* gameScroller = nullptr;
  engine::GameObject* panelMusicPlayer = nullptr;
  MusicPlayer* musicPlayerCore = nullptr;

  // ---- shell: navigation, exit dialog, transitions, pops ----
  void ShowMenu();
  void ShowHome();
  void ShowApps();
  void ShowExit(bool show);
  void QuitGame(bool yes);
  void SetActiv(engine::GameObject* obj, float waitDuration, bool isActiv);
  void SetAnimatorPanel(ui::Animator* currentAnimator, ui::Animator* nextAnimator,
                        std::string currentTags, std::string nextTags, float duration);
  void PlayPupSound(int index);

  // ---- settings page ----
  void ShowSettingPanel();
  void CloseSettingPanel();
  bool PermissionCheck(std::string permission);
  void RequestPermission(std::string permission);
  void SetVolume(float vol);
  void SetScreenLock();
  void SetPassword(std::string password);
  void SetUserName(std::string name);
  void SetVideoQuality(int quality);

  // ---- camera screen ----
  void ShowWebCam(bool show);

  // ---- speech repeater screen ----
  void ShowSpeechRepeaterPanel();
  void CloseSpeechRepeater();

  // ---- video screen ----
  void SetVideoScreenFade(bool fadeIn, bool transition);
  // A routine for the caller to start on this controller: sets the flags after `duration`.
  engine::Routine SetVideoScreenFade(bool fadeIn, bool transition, float duration);
  void PlayVideo(std::string url);
  void ChooseVideo(bool show);
  void ResumeVideo();
  void RetryVideo();
  void BackVideoPlayer();
  void CloseVideoPlayer();
  void HandleVideoFinish();
  void HandleVideoStarted();
  void HandleVideoPaused();

  // ---- games shelf ----
  void PlayGame(std::string pakage);
  void ShowPanelGame();
  void ClosePanelGame();

  // ---- music screen ----
  void SetMusicPlayerVolume(bool add);
  void ShowMusicPlayer();
  void CloseMusicPlayer();
  void PlayClip(ClipRef clip);

 protected:
  void OnCreate() override;
  void OnStart() override;
  // The status bar: clock, date and battery gauge, every frame, whichever screen is shown.
  void OnFrame() override;

 private:
  // ---- shell ----
  void BackHome();
  void BackMenu();
  void LoadSettings();
  engine::Routine IenumActivObj(bool activ, float time, engine::GameObject* obj);
  engine::Routine IenumAnimatorPanel(ui::Animator* currentAnimator, ui::Animator* nextAnimator,
                                     std::string currentTags, std::string nextTags, float duration);

  // An app screen opening from the grid: the grid fades out ("MenuIn" false), takes no more
  // touches (a second tap on a fading icon would open a second screen), goes inactive after
  // `hideSeconds`, and the ripple stops.
  void LeaveAppsGrid(float hideSeconds);

  // ---- the key convention ----
  void ClearKeys();
  // Adds a listener that runs `action` on this controller while it lives.
  void AddKey(ui::Button* key, std::function<void(MainMenuController&)> action);
  // Both keys run the same operation (home screen, exit dialog closed).
  void BindKeysToExit();

  // ---- latest intent wins (the claims themselves live in the engine: engine/claim.h) ----
  // Sets an object's own active flag now (a claim), making a screen shown touchable again.
  void SetObjectActive(engine::GameObject* obj, bool active);
  // Sets an animation flag now (a claim); nothing when there is no animator.
  void SetFlag(ui::Animator* animator, const std::string& flag, bool value);
  // A screen on its way out takes no touches (its buttons and raycast images are switched off
  // until it is shown again), so a tap on a fading screen cannot start a second navigation
  // that the keys and the screen shown disagree on.
  void SetScreenTouchable(engine::GameObject* screen, bool touchable);

  // ---- sounds (nothing when the scene has no sound manager) ----
  static void Click();
  static void ClickWith(size_t index);  // a click with clickClip[index]
  static void Effect();

  // ---- the status bar's colours and fill for a battery level ----
  void ShowBattery(float level);

  // ---- settings page ----
  void ButtonAfterSet(ui::Button* btn);

  // ---- camera screen ----
  void ShowWebCam();
  void CloseWebCam();

  // ---- speech repeater screen ----
  engine::Routine SpeechRepaterCheckPermission();
  void ShowSpeechRepeater();
  engine::Routine PlaySpeech(bool play, float duration);
  void StartStopListening();
  void CloseSpeechHandle();
  void BeginTalkingEventHandler();
  void EndTalkingEventHandler(ClipRef clip);
  void EndAudioPlayingEventHandler();
  device::PermissionAnswer result = device::PermissionAnswer::ShouldAsk;
  // Listening now: the status image green (or white when off) and the repeater told so.
  void SetListening(bool listen);
  // Listening, claimed as object states are (engine/claim.h): by a delayed PlaySpeech when it
  // starts and by the right key.
  engine::Claim listening_{*this};

  // ---- video screen ----
  void VideoFinishPlay();
  // Left: previous page, then a click; right: next page, then a click.
  void BindVideoChooserKeys();
  // What back and close share: the overlay to loading, the panels and the player hidden.
  void LeaveVideoScreen(bool toChooser);

  static inline engine::Handle<MainMenuController> instance_;
  struct SwitchedOff {
    std::vector<engine::Handle<ui::Button>> buttons;
    std::vector<engine::Handle<ui::Image>> images;
  };
  std::map<const engine::GameObject*, SwitchedOff> untouchable_;
};
