// The games shelf of the phone: other games on the pages of a page scroller, the phone's keys
// turning the pages, each game's button opening its store page; a banner shows while it is open.
#pragma once

#include <string>

#include "shell/screen_kit.h"

namespace engine {
class GameObject;
}
namespace ui {
class PageScroller;
}

class GamesScreen {
 public:
  explicit GamesScreen(shell::ScreenKit& kit) : kit_(kit) {}

  // ---- fields, set in the scene as the controller's ----
  engine::GameObject* panelGame = nullptr;
  ui::PageScroller* gameScroller = nullptr;

  void ShowPanelGame();
  void PlayGame(std::string pakage);
  void ClosePanelGame();

 private:
  shell::ScreenKit& kit_;
};
