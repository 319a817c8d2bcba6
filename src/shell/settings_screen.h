// The settings page of the phone: volume, user name, password (protected at rest with the
// device key), screen-lock switch, video quality and the permission buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/sprite.h"
#include "shell/screen_kit.h"

namespace engine {
class GameObject;
}
namespace ui {
class Button;
class Dropdown;
class InputField;
class Slider;
class Text;
}  // namespace ui

class SettingsScreen {
 public:
  using SpriteRef = std::shared_ptr<const ui::Sprite>;

  explicit SettingsScreen(shell::ScreenKit& kit) : kit_(kit) {}

  // ---- fields, set in the scene as the controller's ----
  engine::GameObject* panelSetting = nullptr;
  ui::Button* btnScreenLock = nullptr;
  ui::InputField* inputName = nullptr;
  ui::InputField* inputPassword = nullptr;
  ui::Slider* sliderVolume = nullptr;
  ui::Button* btnCameraCheck = nullptr;
  ui::Button* btnMicCheck = nullptr;
  ui::Button* btnStorageCheck = nullptr;
  ui::Dropdown* vidQuality = nullptr;
  ui::Text* photoFolderTxt = nullptr;            // where the camera's photos are, for the parent
  std::vector<SpriteRef> screenlockSpriteCheck;  // 0: off, 1: on

  void ShowSettingPanel();
  void CloseSettingPanel();
  // The parents' corner over the page, where one is built.
  void ShowCorner();
  bool PermissionCheck(std::string permission);
  void RequestPermission(std::string permission);
  void SetVolume(float vol);
  void SetScreenLock();
  void SetPassword(std::string password);
  void SetUserName(std::string name);
  void SetVideoQuality(int quality);

 private:
  void OpenSettingPanel();
  void ButtonAfterSet(ui::Button* btn);

  shell::ScreenKit& kit_;
};
