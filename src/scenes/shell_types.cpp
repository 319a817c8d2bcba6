/*
 * Ties the names that scene files use for the shell's components to the C++ members behind them,
 * by chained calls on the registry. The strings are the contract with the JSON: the scene checks
 * refuse a key that is no field of its type, so changing a field's string breaks the files that
 * use it, while renaming the C++ member does not. RegisterShellTypes is the entry point and calls
 * the two helpers above it. MainMenuController is built up by several chains that repeat its type
 * and name, each adding to the same entry.
 */
#include "scenes/shell_types.h"

#include "net/net_check.h"
#include "platform/audio/source.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "shell/loading.h"
#include "shell/main_menu_controller.h"
#include "shell/settings_screen.h"
#include "shell/sound_manager.h"

namespace scenes {

namespace {

// Click, Effect and Backsound are overloaded, so a plain member pointer would be ambiguous;
// Params<...>::Of picks the form by its parameter list. "Click" takes nothing, "ClickClip" a clip,
// and "ClickOneShot" a clip and a float, though all three lead to SoundManager::Click. A new
// overload needs a name of its own here.
void RegisterSoundManager(Registry& r) {
  using Clip = SoundManager::ClipRef;
  // The scene names each form of an overloaded sound operation on its own.
  r.Component<SoundManager>("SoundManager")
      .Field("backsound", &SoundManager::backsound)
      .Field("clickSound", &SoundManager::clickSound)
      .Field("effectSound", &SoundManager::effectSound)
      .Field("backsoundClip", &SoundManager::backsoundClip)
      .Field("clickClip", &SoundManager::clickClip)
      .Field("effectClip", &SoundManager::effectClip)
      .Field("pupsClip", &SoundManager::pupsClip)
      .Op("Click", Params<>::Of(&SoundManager::Click))
      .Op("ClickClip", Params<Clip>::Of(&SoundManager::Click))
      .Op("ClickOneShot", Params<Clip, float>::Of(&SoundManager::Click))
      .Op("Effect", Params<>::Of(&SoundManager::Effect))
      .Op("EffectClip", Params<Clip>::Of(&SoundManager::Effect))
      .Op("EffectOneShot", Params<Clip, float>::Of(&SoundManager::Effect))
      .Op("Backsound", Params<>::Of(&SoundManager::Backsound))
      .Op("BacksoundClip", Params<Clip>::Of(&SoundManager::Backsound));
}

// Fields of the settings page take two pointers: C::Settings leads from the controller to its
// SettingsScreen, and the second names the member there. A scene file therefore writes
// "sliderVolume" directly on the MainMenuController component, with no sign of the nested screen.
// The operations of the page are bound to the controller itself. Because both chains fill one
// type, their names share one space and must not clash.
void RegisterMainMenuController(Registry& r) {
  using C = MainMenuController;
  // The shell's own fields and operations; each app screen adds its own to this type in the
  // registrations of its app.
  r.Component<C>("MainMenuController")
      .Field("home", &C::home)
      .Field("menu", &C::menu)
      .Field("apps", &C::apps)
      .Field("exit", &C::exit)
      .Field("rippleFx", &C::rippleFx)
      .Field("leftButton", &C::leftButton)
      .Field("rightButton", &C::rightButton)
      .Field("jam", &C::jam)
      .Field("tanggal", &C::tanggal)
      .Field("fillBattery", &C::fillBattery)
      .Field("audioSources", &C::audioSources)
      .Op("ShowMenu", &C::ShowMenu)
      .Op("ShowHome", &C::ShowHome)
      .Op("ShowApps", &C::ShowApps)
      .Op("ShowExit", &C::ShowExit)
      .Op("QuitGame", &C::QuitGame)
      .Op("SetActiv", &C::SetActiv)
      .Op("SetAnimatorPanel", &C::SetAnimatorPanel)
      .Op("PlayPupSound", &C::PlayPupSound);
  // The settings page.
  r.Component<C>("MainMenuController")
      .Field("panelSetting", &C::Settings, &SettingsScreen::panelSetting)
      .Field("btnScreenLock", &C::Settings, &SettingsScreen::btnScreenLock)
      .Field("btnCameraCheck", &C::Settings, &SettingsScreen::btnCameraCheck)
      .Field("btnMicCheck", &C::Settings, &SettingsScreen::btnMicCheck)
      .Field("btnStorageCheck", &C::Settings, &SettingsScreen::btnStorageCheck)
      .Field("screenlockSpriteCheck", &C::Settings, &SettingsScreen::screenlockSpriteCheck)
      .Field("inputName", &C::Settings, &SettingsScreen::inputName)
      .Field("inputPassword", &C::Settings, &SettingsScreen::inputPassword)
      .Field("sliderVolume", &C::Settings, &SettingsScreen::sliderVolume)
      .Field("vidQuality", &C::Settings, &SettingsScreen::vidQuality)
      .Field("photoFolderTxt", &C::Settings, &SettingsScreen::photoFolderTxt)
      .Op("ShowSettingPanel", &C::ShowSettingPanel)
      .Op("CloseSettingPanel", &C::CloseSettingPanel)
      .Op("ShowCorner", &C::ShowCorner)
      .Op("PermissionCheck", &C::PermissionCheck)
      .Op("RequestPermission", &C::RequestPermission)
      .Op("SetVolume", &C::SetVolume)
      .Op("SetScreenLock", &C::SetScreenLock)
      .Op("SetPassword", &C::SetPassword)
      .Op("SetUserName", &C::SetUserName)
      .Op("SetVideoQuality", &C::SetVideoQuality);
}

}  // namespace

void RegisterShellTypes(Registry& r) {
  r.Component<Loading>("Loading")
      .Field("loadBar", &Loading::loadBar)
      .Field("loadTxt", &Loading::loadTxt)
      .Field("labelTxt", &Loading::labelTxt)
      .Field("logo", &Loading::logo);
  // The panel and the address are fields for the scene to set, whereas isConnected is registered
  // as a probe.
  r.Component<NetCheck>("NetCheck")
      .Field("panelWarning", &NetCheck::panelWarning)
      .Field("probeUrl", &NetCheck::probeUrl)
      .Probe("isConnected", &NetCheck::isConnected);
  RegisterSoundManager(r);
  RegisterMainMenuController(r);
  // What the controller takes for itself at start-up.
  using C = MainMenuController;
  // Same type and name as in RegisterMainMenuController, so these join that entry. They are probes
  // because the controller fills them itself, not the scene.
  r.Component<C>("MainMenuController")
      .Probe("menuAnim", &C::menuAnim)
      .Probe("homeAnim", &C::homeAnim)
      .Probe("appsAnim", &C::appsAnim)
      .Probe("rippleFxMain", &C::rippleFxMain);
}

}  // namespace scenes
