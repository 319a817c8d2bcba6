// The music screen of the phone: the player opened from the apps grid, the keys as volume down
// and up, a track chosen from the list played, a banner while it is open.
#pragma once

#include <memory>

#include "platform/audio/clip.h"
#include "shell/screen_kit.h"

namespace engine {
class GameObject;
}
class MusicPlayer;

class MusicScreen {
 public:
  using ClipRef = std::shared_ptr<const audio::Clip>;

  explicit MusicScreen(shell::ScreenKit& kit) : kit_(kit) {}

  // ---- fields, set in the scene as the controller's ----
  engine::GameObject* panelMusicPlayer = nullptr;
  MusicPlayer* musicPlayerCore = nullptr;

  void SetMusicPlayerVolume(bool add);
  void ShowMusicPlayer();
  void CloseMusicPlayer();
  void PlayClip(ClipRef clip);

 private:
  shell::ScreenKit& kit_;
};
