// The music screen of the phone: opens the player from the apps grid, turns the phone's keys
// into volume down and up, plays a track chosen from the list, and closes back to the grid; a
// banner shows while it is open.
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
