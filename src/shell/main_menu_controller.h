// The phone scene's controller: home, menu, apps grid and exit dialog, the two phone keys, the
// panel transitions, the status bar, and the operations of every app screen opened from the grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/sprite.h"
#include "shell/screen_kit.h"

namespace audio {
class Source;
}
namespace engine {
class GameObject;
}
namespace ui {
class Animator;
class Button;
class Image;
class ParticleEffect;
class Text;
}  // namespace ui
class SettingsScreen;
class CameraScreen;
class SpeechScreen;
class VideoScreen;
class GamesScreen;
class MusicScreen;

namespace scenes {
class Registry;
// Declared again here for the friend declaration below.
void RegisterShellTypes(Registry& registry);  // NOLINT(readability-redundant-declaration)
}  // namespace scenes

// One class for the whole phone scene: the shell's operations live in
// main_menu_controller.cpp, main_menu_navigation.cpp and main_menu_status_bar.cpp; each app
// screen is an object of its own in the folder of its app, holding that screen's fields and
// routines, and the controller's operations for it forward there. What the screens share
// (keys, claims, transitions, clicks, the apps grid) and the two rules every screen keeps are
// in shell/screen_kit.h.
class MainMenuController : public engine::Component {
  // Checks read the private state through the registry.
  friend void scenes::RegisterShellTypes(scenes::Registry& registry);

 public:
  using ClipRef = std::shared_ptr<const audio::Clip>;
  using SpriteRef = std::shared_ptr<const ui::Sprite>;

  // The phone scene's one controller, or null; a later controller leaves it in place.
  static MainMenuController* Instance() { return instance_.Get(); }
  // What the screens share (keys, claims, the apps grid), for the apps' own components too.
  shell::ScreenKit& Kit() { return kit_; }

  // ---- fields, in declared order; all but the state machines are set in the scene ----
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
  std::vector<audio::Source*> audioSources;  // what the volume setting controls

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

  // ---- settings page (shell/settings_screen.h) ----
  void ShowSettingPanel();
  void ShowCorner();
  void CloseSettingPanel();
  bool PermissionCheck(std::string permission);
  void RequestPermission(std::string permission);
  void SetVolume(float vol);
  void SetScreenLock();
  void SetPassword(std::string password);
  void SetUserName(std::string name);
  void SetVideoQuality(int quality);
  SettingsScreen& Settings();

  // ---- camera screen (src/camera/camera_screen.h) ----
  void ShowWebCam(bool show);
  CameraScreen& Camera();

  // ---- speech repeater screen (src/speech/speech_screen.h) ----
  void ShowSpeechRepeaterPanel();
  void CloseSpeechRepeater();
  SpeechScreen& Speech();
  // The repeater's events, subscribed by the screen with the controller as their target.
  void BeginTalkingEventHandler();
  void EndTalkingEventHandler(ClipRef clip);
  void EndAudioPlayingEventHandler();

  // ---- video screen (src/video/video_screen.h) ----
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
  VideoScreen& Video();

  // ---- games shelf (src/media/games_screen.h) ----
  void PlayGame(std::string pakage);
  void ShowPanelGame();
  void ClosePanelGame();
  GamesScreen& Games();

  // ---- music screen (src/media/music_screen.h) ----
  void SetMusicPlayerVolume(bool add);
  void ShowMusicPlayer();
  void CloseMusicPlayer();
  void PlayClip(ClipRef clip);
  MusicScreen& Music();

 protected:
  void OnCreate() override;
  void OnStart() override;
  // The status bar: clock, date and battery gauge, every frame, whichever screen is shown.
  void OnFrame() override;
  // The clock shows minutes and the battery moves slowly: a look twice a second is enough.
  double NextFrameIn() const override { return 0.5; }

 private:
  // ---- shell ----
  void BackHome();
  void BackMenu();
  void LoadSettings();
  // Both keys run the same operation (home screen, exit dialog closed).
  void BindKeysToExit();

  // ---- the status bar's colours and fill for a battery level ----
  void ShowBattery(float level);
  // What the clock and date were last written for: they are formatted again only when the
  // minute or the culture changes.
  std::string shownFor_;

  static inline engine::Handle<MainMenuController> instance_;
  shell::ScreenKit kit_{*this};
  shell::ScreenPtr<SettingsScreen> settings_;
  shell::ScreenPtr<CameraScreen> camera_;
  shell::ScreenPtr<SpeechScreen> speech_;
  shell::ScreenPtr<VideoScreen> video_;
  shell::ScreenPtr<GamesScreen> games_;
  shell::ScreenPtr<MusicScreen> music_;
};
