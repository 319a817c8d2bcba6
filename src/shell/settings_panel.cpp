// The settings page: volume, user name, password (protected at rest with the device key),
// screen-lock switch, video quality and the camera, microphone and storage permission buttons.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/device/device_log.h"
#include "platform/device/permission_service.h"
#include "platform/device/preferences.h"
#include "platform/device/secure_key_store.h"
#include "platform/engine/game_object.h"
#include "platform/engine/trim.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/slider.h"
#include "shell/main_menu_controller.h"

namespace {

constexpr float kPanelDelaySeconds = 1;
constexpr const char* kCameraPermission = "android.permission.CAMERA";
constexpr const char* kMicPermission = "android.permission.RECORD_AUDIO";
constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr int kVideoQualities = 3;

// The button's image, also before the button's first activation has looked it up (the page
// is filled while still hidden).
ui::Image* ImageOf(ui::Button* button) {
  if (!button) return nullptr;
  return button->image ? button->image : button->gameObject().GetComponent<ui::Image>();
}

void Paint(ui::Button* button, const ui::Color& color) {
  if (auto* image = ImageOf(button)) image->color = color;
}

void SettingsLog(engine::World& world, const std::string& line) {
  if (auto* log = world.services().Find<device::DeviceLog>()) log->Write(line);
}

// The password as the field shows it: decrypted, the plain value an earlier version stored, or
// empty (with one line in the log) when the protected value cannot be opened.
std::string StoredPassword(engine::World& world) {
  auto* prefs = world.services().Find<device::Preferences>();
  if (!prefs) return "";
  std::string stored = prefs->GetString("Password");
  if (!device::SecureKeyStore::IsProtected(stored)) return stored;
  auto* keys = world.services().Find<device::SecureKeyStore>();
  std::optional<std::string> plain = keys ? keys->Unprotect(stored) : std::nullopt;
  if (!plain) {
    SettingsLog(world,
                "stored password cannot be decrypted (device key changed or value altered): "
                "the field is left empty");
    return "";
  }
  return *plain;
}

// The switch's colour and sprite for its state; a short sprite list leaves the sprite as it is.
void ShowScreenLock(ui::Button* button, const std::vector<MainMenuController::SpriteRef>& sprites,
                    bool on) {
  if (!button) return;
  Paint(button, on ? ui::Color::Green : ui::Color::White);
  size_t index = on ? 1 : 0;
  if (auto* image = ImageOf(button); image && index < sprites.size())
    image->sprite = sprites[index];
}

}  // namespace

void MainMenuController::ShowSettingPanel() {
  Click();
  if (auto* ads = AdManager::Instance()) {
    // The page opens on its own timer: closing this ad triggers nothing.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->ShowInterstitialAd();
  }
  LeaveAppsGrid(kPanelDelaySeconds);
  StartRoutine(IenumActivObj(true, kPanelDelaySeconds, panelSetting));

  const std::pair<ui::Button*, const char*> permissionButtons[] = {
      {btnCameraCheck, kCameraPermission},
      {btnMicCheck, kMicPermission},
      {btnStorageCheck, kStoragePermission}};
  for (auto [button, permission] : permissionButtons) {
    if (!button) continue;
    if (PermissionCheck(permission)) {
      Paint(button, ui::Color::Green);
      button->interactable = false;
      continue;
    }
    Paint(button, ui::Color::Red);
    button->interactable = true;
    button->onClick.RemoveAllListeners();
    engine::Handle<MainMenuController> self(this);
    engine::Handle<ui::Button> pressed(button);
    std::string name = permission;
    button->onClick.AddListener([self, name] {
      if (auto* c = self.Get()) c->RequestPermission(name);
    });
    button->onClick.AddListener([self, pressed] {
      if (auto* c = self.Get(); c && pressed) c->ButtonAfterSet(pressed.Get());
    });
  }

  auto* prefs = world().services().Find<device::Preferences>();
  if (sliderVolume) {
    sliderVolume->SetMinValue(0);
    sliderVolume->SetMaxValue(1);
    sliderVolume->SetValue(prefs ? prefs->GetFloat("Volume", 1) : 1);
  }
  if (inputName) inputName->SetText(prefs ? prefs->GetString("UserName") : "");
  if (inputPassword) inputPassword->SetText(StoredPassword(world()));
  int screenLock = prefs ? prefs->GetInt("ScreenLock", 0) : 0;
  ShowScreenLock(btnScreenLock, screenlockSpriteCheck, screenLock > 0);
  if (vidQuality) vidQuality->SetValue(prefs ? prefs->GetInt("VideoQuality", 2) : 2);

  ClearKeys();
  for (ui::Button* key : {leftButton, rightButton}) {
    AddKey(key, [](MainMenuController&) { Click(); });
    AddKey(key, [](MainMenuController& c) { c.CloseSettingPanel(); });
  }
}

void MainMenuController::CloseSettingPanel() {
  Click();
  SetObjectActive(panelSetting, false);
  if (rippleFx) rippleFx->Play();
  SetObjectActive(apps, true);
  Effect();
  ClearKeys();
}

void MainMenuController::ButtonAfterSet(ui::Button* btn) {
  Click();
  if (!btn) return;
  btn->interactable = false;
  Paint(btn, ui::Color::Yellow);
  btn->onClick.RemoveAllListeners();
}

bool MainMenuController::PermissionCheck(std::string permission) {
  auto* service = world().services().Find<device::PermissionService>();
  if (!service) return false;
  return service->Check(engine::Trim(permission)) == device::PermissionAnswer::Granted;
}

void MainMenuController::RequestPermission(std::string permission) {
  auto* service = world().services().Find<device::PermissionService>();
  if (!service) return;
  // The answer shows at the page's next opening; nothing here waits for it.
  service->Request(engine::Trim(permission));
}

void MainMenuController::SetVolume(float vol) {
  // A control or a call outside 0..1 would drive the sources past full scale.
  if (std::isnan(vol)) {
    SettingsLog(world(), "SetVolume: not a number, volume left as it was");
    return;
  }
  vol = std::clamp(vol, 0.0f, 1.0f);
  audio::AudioSystem::SetPhoneVolume(world(), vol, audioSources);
  if (auto* prefs = world().services().Find<device::Preferences>()) prefs->SetFloat("Volume", vol);
}

void MainMenuController::SetScreenLock() {
  auto* prefs = world().services().Find<device::Preferences>();
  int current = prefs ? prefs->GetInt("ScreenLock", 0) : 0;
  bool on = current <= 0;
  Paint(btnScreenLock, on ? ui::Color::Green : ui::Color::White);
  Click();
  ShowScreenLock(btnScreenLock, screenlockSpriteCheck, on);
  if (prefs) prefs->SetInt("ScreenLock", on ? 1 : 0);
}

void MainMenuController::SetPassword(std::string password) {
  auto* prefs = world().services().Find<device::Preferences>();
  auto* keys = world().services().Find<device::SecureKeyStore>();
  if (!prefs) return;
  if (!keys) {
    // Never stored in the clear: without the device key there is nothing safe to write.
    SettingsLog(world(), "SetPassword: no secure key storage, password not stored");
    return;
  }
  prefs->SetString("Password", keys->Protect(password));
}

void MainMenuController::SetUserName(std::string name) {
  if (auto* prefs = world().services().Find<device::Preferences>())
    prefs->SetString("UserName", name);
}

void MainMenuController::SetVideoQuality(int quality) {
  if (quality < 0 || quality >= kVideoQualities) {
    SettingsLog(world(), "SetVideoQuality: " + std::to_string(quality) +
                             " is not a video quality (0 to 2), kept the stored one");
    return;
  }
  if (auto* prefs = world().services().Find<device::Preferences>())
    prefs->SetInt("VideoQuality", quality);
}
