// The video screen of the phone: the chooser of pages, the player screen with its loading
// overlay, pause, finish with its interstitial, retry, back and close.
#pragma once

#include <string>

#include "platform/engine/routine.h"
#include "shell/screen_kit.h"

namespace engine {
class GameObject;
}
namespace ui {
class Animator;
class Mask;
class PageScroller;
}  // namespace ui
namespace video {
class StreamingVideoPlayer;
}

class VideoScreen {
 public:
  explicit VideoScreen(shell::ScreenKit& kit) : kit_(kit) {}

  // ---- fields, set in the scene as the controller's ----
  ui::Mask* scrennmask = nullptr;
  video::StreamingVideoPlayer* youtubePlayer = nullptr;
  engine::GameObject* panelVideoSelect = nullptr;
  engine::GameObject* panelVideoControl = nullptr;
  engine::GameObject* panelVideoPause = nullptr;
  engine::GameObject* panelVideoFinsih = nullptr;
  engine::GameObject* panelVideoScreen = nullptr;
  engine::GameObject* videoScreenLayout = nullptr;
  ui::Animator* videoLoadingAnim = nullptr;
  ui::PageScroller* ytScrollSnap = nullptr;

  void SetVideoScreenFade(bool fadeIn, bool transition);
  // Sets the flags after `duration`, unless a later fade has set them since.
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

 private:
  void VideoFinishPlay();
  // Left: previous page, then a click; right: next page, then a click.
  void BindVideoChooserKeys();
  // What back and close share: the overlay to loading, the panels and the player hidden.
  void LeaveVideoScreen(bool toChooser);

  shell::ScreenKit& kit_;
};
