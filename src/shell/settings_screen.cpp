// The settings page, and the controller's settings operations forwarding to it.
#include "shell/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/device/device_log.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/grown_up_check.h"
#include "platform/device/permission_service.h"
#include "platform/device/preferences.h"
#include "platform/device/secure_key_store.h"
#include "platform/engine/game_object.h"
#include "platform/engine/trim.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "shell/corner_door.h"
#include "shell/main_menu_controller.h"

namespace {

// Used for two waits that begin together: the apps grid goes inactive after this long, and the
// settings page becomes active after the same time, so one replaces the other.
constexpr float kPanelDelaySeconds = 1;
constexpr const char* kCameraPermission = "android.permission.CAMERA";
constexpr const char* kMicPermission = "android.permission.RECORD_AUDIO";
constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
// A count used as an exclusive upper bound: the accepted values are 0, 1 and 2.
constexpr int kVideoQualities = 3;

// The button's image, also before the button's first activation has looked it up (the page
// is filled while still hidden).
ui::Image* ImageOf(ui::Button* button) {
  if (!button) return nullptr;
  return button->image ? button->image : button->gameObject().GetComponent<ui::Image>();
}

// Tints only the image's colour. A null button or one without an image is skipped, so callers need
// no check of their own.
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
  // The stored string itself tells which form it has. One that does not carry the protected form
  // is shown as it is, without asking for the key store.
  if (!device::SecureKeyStore::IsProtected(stored)) return stored;
  auto* keys = world.services().Find<device::SecureKeyStore>();
  // A missing key store ends in the same empty result as a value that fails to open, so both take
  // the branch below.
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
void ShowScreenLock(ui::Button* button, const std::vector<SettingsScreen::SpriteRef>& sprites,
                    bool on) {
  if (!button) return;
  Paint(button, on ? ui::Color::Green : ui::Color::White);
  // Off is sprite 0 and on is sprite 1. With a list of one sprite, switching on changes just the
  // colour, while switching off still sets sprite 0.
  size_t index = on ? 1 : 0;
  if (auto* image = ImageOf(button); image && index < sprites.size())
    image->sprite = sprites[index];
}

}  // namespace

// The screen is made at the first call that needs it and kept in settings_, so the forwarding
// methods below all reach the same instance. It works through the controller's own kit_, which it
// holds by reference.
SettingsScreen& MainMenuController::Settings() {
  if (!settings_) settings_ = shell::MakeScreen<SettingsScreen>(kit_);
  return *settings_;
}

void MainMenuController::ShowSettingPanel() {
  Settings().ShowSettingPanel();
}

void MainMenuController::ShowCorner() {
  Settings().ShowCorner();
}

void MainMenuController::CloseSettingPanel() {
  Settings().CloseSettingPanel();
}

bool MainMenuController::PermissionCheck(std::string permission) {
  return Settings().PermissionCheck(std::move(permission));
}

void MainMenuController::RequestPermission(std::string permission) {
  Settings().RequestPermission(std::move(permission));
}

void MainMenuController::SetVolume(float vol) {
  Settings().SetVolume(vol);
}

void MainMenuController::SetScreenLock() {
  Settings().SetScreenLock();
}

void MainMenuController::SetPassword(std::string password) {
  Settings().SetPassword(std::move(password));
}

void MainMenuController::SetUserName(std::string name) {
  Settings().SetUserName(std::move(name));
}

void MainMenuController::SetVideoQuality(int quality) {
  Settings().SetVideoQuality(quality);
}

// The click sounds at once, whatever the check answers. Opening is a separate step so that it can
// run later, as the check's callback.
void SettingsScreen::ShowSettingPanel() {
  shell::Click();
  // The page sets what the child may do: where a child holds the device, a grown-up opens it,
  // and until then the grid stays as it is.
  if (auto* check = kit_.World().services().Find<device::GrownUpCheck>()) {
    // WhileAlive drops the callback if the controller is gone by the time the answer comes, so
    // `this` is not used after its owner.
    check->Check("settings", "The settings are for grown-ups.",
                 kit_.WhileAlive([this] { OpenSettingPanel(); }));
    // Without this return the page would open immediately, ahead of the answer.
    return;
  }
  OpenSettingPanel();
}

// Starts the timed swap from grid to page, then fills the controls from the stored values without
// waiting for it, and binds the keys last. It runs on every opening, so whatever it adds to a
// button or key must first be cleared.
void SettingsScreen::OpenSettingPanel() {
  if (auto* ads = AdManager::Instance()) {
    // The page opens on its own timer: closing this ad triggers nothing.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->ShowInterstitialAd();
  }
  kit_.LeaveAppsGrid(kPanelDelaySeconds);
  // The panel is claimed here. If the page is closed after 0.4 seconds, CloseSettingPanel claims
  // it again and the step due at 1 second does nothing, so the page cannot appear over the grid.
  kit_.Start(kit_.IenumActivObj(true, kPanelDelaySeconds, panelSetting));

  const std::pair<ui::Button*, const char*> permissionButtons[] = {
      {btnCameraCheck, kCameraPermission},
      {btnMicCheck, kMicPermission},
      {btnStorageCheck, kStoragePermission}};
  for (auto [button, permission] : permissionButtons) {
    if (!button) continue;
    // Permissions are read afresh at each opening. A request made last time therefore turns its
    // button from yellow to green if granted, or back to red and pressable if not.
    if (PermissionCheck(permission)) {
      Paint(button, ui::Color::Green);
      button->interactable = false;
      continue;
    }
    Paint(button, ui::Color::Red);
    button->interactable = true;
    // Two openings without a press between them would otherwise leave two pairs of listeners, and
    // one tap would ask twice.
    button->onClick.RemoveAllListeners();
    // The listener stays on the button between openings, so it holds a handle and tests it at the
    // press instead of keeping a raw pointer.
    engine::Handle<ui::Button> pressed(button);
    std::string name = permission;
    button->onClick.AddListener(kit_.WhileAlive([this, name] { RequestPermission(name); }));
    button->onClick.AddListener(kit_.WhileAlive([this, pressed] {
      if (pressed) ButtonAfterSet(pressed.Get());
    }));
  }

  // Preferences may be absent. The page then shows full volume, an empty name and password, the
  // lock off and quality 2, the same defaults as for values not stored yet.
  auto* prefs = kit_.World().services().Find<device::Preferences>();
  if (sliderVolume) {
    // The limits go in before the value, so the stored volume is set against the 0 to 1 range.
    sliderVolume->SetMinValue(0);
    sliderVolume->SetMaxValue(1);
    sliderVolume->SetValue(prefs ? prefs->GetFloat("Volume", 1) : 1);
  }
  if (inputName) inputName->SetText(prefs ? prefs->GetString("UserName") : "");
  if (inputPassword) inputPassword->SetText(StoredPassword(kit_.World()));
  int screenLock = prefs ? prefs->GetInt("ScreenLock", 0) : 0;
  ShowScreenLock(btnScreenLock, screenlockSpriteCheck, screenLock > 0);
  if (vidQuality) vidQuality->SetValue(prefs ? prefs->GetInt("VideoQuality", 2) : 2);
  // The camera's hint shows once; a parent who missed it finds the folder here.
  auto* gallery = kit_.World().services().Find<device::GallerySaver>();
  if (photoFolderTxt && gallery) {
    // The file name serves only to build a path inside the camera album; parent_path then drops
    // it, leaving the folder to show.
    std::filesystem::path photo =
        gallery->store().PathOf(device::GallerySaver::kCameraAlbum, "Image.png");
    photoFolderTxt->SetText("Photos are in " + photo.parent_path().string());
  }

  // Must come before the AddKey calls, or the previous screen's listeners would still run beside
  // these. Both keys close the page.
  kit_.ClearKeys();
  for (shell::Key key : {shell::Key::Left, shell::Key::Right}) {
    kit_.AddKey(key, [] { shell::Click(); });
    kit_.AddKey(key, [this] { CloseSettingPanel(); });
  }
}

void SettingsScreen::CloseSettingPanel() {
  shell::Click();
  // Setting the flag through the kit counts as a claim, which cancels a delayed showing that is
  // still waiting.
  kit_.SetObjectActive(panelSetting, false);
  kit_.PlayRipple();
  // LeaveAppsGrid made the grid untouchable; showing it through SetObjectActive also gives its
  // buttons back their touches.
  kit_.SetObjectActive(kit_.Apps(), true);
  shell::Effect();
  // Adds no listeners afterwards, so the keys stay idle on the grid until another screen binds
  // them.
  kit_.ClearKeys();
}

void SettingsScreen::ShowCorner() {
  shell::Click();
  auto* door = kit_.World().services().Find<shell::CornerDoor>();
  // A door may be registered with nothing set to open it; the press then just clicks.
  if (door && door->open) door->open();
}

// Yellow marks a permission that has been asked for but whose answer is not shown yet. The button
// stays disabled and without listeners until OpenSettingPanel sets it up again, so one opening
// sends at most one request per button.
void SettingsScreen::ButtonAfterSet(ui::Button* btn) {
  shell::Click();
  if (!btn) return;
  btn->interactable = false;
  Paint(btn, ui::Color::Yellow);
  btn->onClick.RemoveAllListeners();
}

bool SettingsScreen::PermissionCheck(std::string permission) {
  auto* service = kit_.World().services().Find<device::PermissionService>();
  if (!service) return false;
  // Anything but Granted counts as no, including an undecided answer, and so does a missing
  // service above. The name is trimmed here as in RequestPermission, so both ask about the same
  // permission.
  return service->Check(engine::Trim(permission)) == device::PermissionAnswer::Granted;
}

void SettingsScreen::RequestPermission(std::string permission) {
  auto* service = kit_.World().services().Find<device::PermissionService>();
  if (!service) return;
  // The answer shows at the page's next opening; nothing here waits for it.
  service->Request(engine::Trim(permission));
}

void SettingsScreen::SetVolume(float vol) {
  // A control or a call outside 0..1 would drive the sources past full scale.
  if (std::isnan(vol)) {
    // NaN has to be caught before the clamp: its comparisons are all false, so std::clamp would
    // hand it through to the sources and the preferences.
    SettingsLog(kit_.World(), "SetVolume: not a number, volume left as it was");
    return;
  }
  // 1.4 becomes 1 and -0.2 becomes 0. The clamped value is both played and stored, so the slider
  // reads back a value within its range.
  vol = std::clamp(vol, 0.0f, 1.0f);
  audio::AudioSystem::SetPhoneVolume(kit_.World(), vol, kit_.Phone().audioSources);
  if (auto* prefs = kit_.World().services().Find<device::Preferences>())
    prefs->SetFloat("Volume", vol);
}

void SettingsScreen::SetScreenLock() {
  auto* prefs = kit_.World().services().Find<device::Preferences>();
  int current = prefs ? prefs->GetInt("ScreenLock", 0) : 0;
  // The toggle goes by the stored number, not by the button's colour: 0 or less turns on and
  // stores 1, anything above 0 turns off and stores 0. OpenSettingPanel reads the sign the same
  // way.
  bool on = current <= 0;
  Paint(btnScreenLock, on ? ui::Color::Green : ui::Color::White);
  shell::Click();
  ShowScreenLock(btnScreenLock, screenlockSpriteCheck, on);
  if (prefs) prefs->SetInt("ScreenLock", on ? 1 : 0);
}

void SettingsScreen::SetPassword(std::string password) {
  auto* prefs = kit_.World().services().Find<device::Preferences>();
  auto* keys = kit_.World().services().Find<device::SecureKeyStore>();
  if (!prefs) return;
  if (!keys) {
    // Never stored in the clear: without the device key there is nothing safe to write.
    SettingsLog(kit_.World(), "SetPassword: no secure key storage, password not stored");
    // A password stored earlier stays in place, since nothing is written on this path.
    return;
  }
  // StoredPassword is the counterpart that opens this value again, with the same key store, when
  // the page is filled.
  prefs->SetString("Password", keys->Protect(password));
}

void SettingsScreen::SetUserName(std::string name) {
  if (auto* prefs = kit_.World().services().Find<device::Preferences>())
    prefs->SetString("UserName", name);
}

// An index outside the range is logged and dropped instead of clamped: 3 leaves a stored 1 as 1,
// it does not become 2.
void SettingsScreen::SetVideoQuality(int quality) {
  if (quality < 0 || quality >= kVideoQualities) {
    SettingsLog(kit_.World(), "SetVideoQuality: " + std::to_string(quality) +
                                  " is not a video quality (0 to 2), kept the stored one");
    return;
  }
  if (auto* prefs = kit_.World().services().Find<device::Preferences>())
    prefs->SetInt("VideoQuality", quality);
}
