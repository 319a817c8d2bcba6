// The shell's navigation: home, menu, apps grid and exit dialog, the two transition routines
// every screen uses, and the pop sounds.
#include "ads/ad_manager.h"
#include "platform/device/app_exit.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/particle_effect.h"
#include "shell/main_menu_controller.h"
#include "shell/sound_manager.h"

namespace {
constexpr float kTransitionSeconds = 1;
constexpr float kRippleMenuSize = 250;
constexpr float kRippleHomeSize = 300;
// An index into the click clips, so the second one; with fewer than two clips ClickWith plays
// nothing.
constexpr size_t kMenuClick = 1;
}  // namespace

// Lowers "HomeIn" on the home animator, raises "MenuIn" on the menu's, and has home hidden after 1
// second. The keys are cleared before the new actions are added, or a press would also run the
// previous screen's action.
void MainMenuController::ShowMenu() {
  if (rippleFxMain) rippleFxMain->startSize = kRippleMenuSize;
  shell::ClickWith(kMenuClick);
  StartRoutine(kit_.IenumAnimatorPanel(homeAnim, menuAnim, "HomeIn", "MenuIn", kTransitionSeconds));
  kit_.ClearKeys();
  kit_.AddKey(shell::Key::Left, [this] { BackHome(); });
  kit_.AddKey(shell::Key::Right, [this] { ShowApps(); });
}

// Leaves from the apps grid, while BackHome leaves from the menu. The first animator passed must
// belong to the screen being left, because its object is the one that gets hidden.
void MainMenuController::ShowHome() {
  if (rippleFxMain) rippleFxMain->startSize = kRippleHomeSize;
  shell::Click();
  StartRoutine(kit_.IenumAnimatorPanel(appsAnim, homeAnim, "MenuIn", "HomeIn", kTransitionSeconds));
  shell::Effect();
  BindKeysToExit();
}

// The menu and the grid use the same flag name, "MenuIn", but on two different animators, so
// lowering one does not touch the other.
void MainMenuController::ShowApps() {
  shell::Click();
  StartRoutine(kit_.IenumAnimatorPanel(menuAnim, appsAnim, "MenuIn", "MenuIn", kTransitionSeconds));
  shell::Effect();
  kit_.ClearKeys();
  kit_.AddKey(shell::Key::Left, [this] { ShowHome(); });
  kit_.AddKey(shell::Key::Right, [this] { BackMenu(); });
}

void MainMenuController::BackHome() {
  shell::Click();
  StartRoutine(kit_.IenumAnimatorPanel(menuAnim, homeAnim, "MenuIn", "HomeIn", kTransitionSeconds));
  shell::Effect();
  kit_.ClearKeys();
}

void MainMenuController::BackMenu() {
  shell::ClickWith(kMenuClick);
  StartRoutine(kit_.IenumAnimatorPanel(appsAnim, menuAnim, "MenuIn", "MenuIn", kTransitionSeconds));
  shell::Effect();
  kit_.ClearKeys();
}

// Opening removes both key actions, so the phone keys stay idle until something binds them again,
// as QuitGame(false) does. Closing returns before that step and leaves the keys as they are.
void MainMenuController::ShowExit(bool show) {
  shell::Click();
  kit_.SetObjectActive(exit, show);
  if (!show) return;
  kit_.ClearKeys();
  if (auto* ads = AdManager::Instance()) {
    // Nothing waits for this ad: the dialog is already open.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->ShowInterstitialAd();
  }
}

// A yes without an AppExit service changes nothing, and the dialog stays open.
void MainMenuController::QuitGame(bool yes) {
  if (yes) {
    if (auto* appExit = world().services().Find<device::AppExit>()) appExit->Quit();
    return;
  }
  // Binding before closing works because ShowExit(false) returns before it would clear the keys.
  BindKeysToExit();
  ShowExit(false);
}

void MainMenuController::PlayPupSound(int index) {
  auto* sound = SoundManager::Play();
  // Scene controls pass the index; one outside the list plays nothing rather than crash.
  if (!sound || index < 0 || static_cast<size_t>(index) >= sound->pupsClip.size()) return;
  sound->Effect(sound->pupsClip[static_cast<size_t>(index)]);
}

// Returns at once; the change comes after the wait, and is dropped if the routine's claim on the
// object no longer holds by then.
void MainMenuController::SetActiv(engine::GameObject* obj, float waitDuration, bool isActiv) {
  StartRoutine(kit_.IenumActivObj(isActiv, waitDuration, obj));
}

void MainMenuController::SetAnimatorPanel(ui::Animator* currentAnimator, ui::Animator* nextAnimator,
                                          std::string currentTags, std::string nextTags,
                                          float duration) {
  StartRoutine(kit_.IenumAnimatorPanel(currentAnimator, nextAnimator, std::move(currentTags),
                                       std::move(nextTags), duration));
}
