// The screens' shared kit: keys, claims, transitions, clicks and the apps grid.
#include "shell/screen_kit.h"

#include "platform/engine/game_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "shell/main_menu_controller.h"
#include "shell/sound_manager.h"

namespace shell {

void Click() {
  if (auto* sound = SoundManager::Play()) sound->Click();
}

void ClickWith(size_t index) {
  auto* sound = SoundManager::Play();
  if (sound && index < sound->clickClip.size()) sound->Click(sound->clickClip[index]);
}

void Effect() {
  if (auto* sound = SoundManager::Play()) sound->Effect();
}

// The controller builds its kit from `*this` while it is itself still being constructed, and its
// screen pointers come after the kit, so nothing here may use them yet.
ScreenKit::ScreenKit(MainMenuController& phone) : phone_(phone), intent_(phone) {}

engine::World& ScreenKit::World() const {
  return phone_.world();
}

// ---- the key convention ----

void ScreenKit::ClearKeys() {
  // Runs even when the scene has set neither button, so every clearing of the keys also takes the
  // intent.
  intent_.Take();
  if (phone_.leftButton) phone_.leftButton->onClick.RemoveAllListeners();
  if (phone_.rightButton) phone_.rightButton->onClick.RemoveAllListeners();
}

// Adds an action without replacing earlier ones; callers that want a single action call ClearKeys
// first. With no button set the action is dropped.
void ScreenKit::AddKey(Key key, std::function<void()> action) {
  ui::Button* button = key == Key::Left ? phone_.leftButton : phone_.rightButton;
  if (!button) return;
  // The keys outlive nothing here in the shipped app, but a listener must never reach a
  // controller that has gone (a test's world, a later scene).
  button->onClick.AddListener(WhileAlive(std::move(action)));
}

// The returned function holds a handle to the controller and not `this`: the kit is a member of
// the controller and dies with it. Once the controller is gone, the call does nothing.
std::function<void()> ScreenKit::WhileAlive(std::function<void()> action) const {
  engine::Handle<MainMenuController> self(&phone_);
  return [self, action = std::move(action)] {
    if (self.Get()) action();
  };
}

// ---- latest intent wins ----

void ScreenKit::SetObjectActive(engine::GameObject* obj, bool active) {
  // Showing an object first gives back the touch that a transition took from it, or it would
  // reappear with dead buttons. Hiding leaves the record in place for the next showing.
  if (!obj) return;
  if (active) SetScreenTouchable(obj, true);
  obj->SetActive(active);
}

// Switches off the buttons and images below a screen and remembers which ones it changed, so that
// switching on restores only those. Of three buttons with one already disabled, two are recorded
// and two come back; the third stays disabled.
void ScreenKit::SetScreenTouchable(engine::GameObject* screen, bool touchable) {
  if (!screen) return;
  auto it = untouchable_.find(screen);
  if (touchable) {
    if (it == untouchable_.end()) return;
    for (auto& button : it->second.buttons) {
      if (button) button->interactable = true;
    }
    for (auto& image : it->second.images) {
      if (image) image->raycastTarget = true;
    }
    untouchable_.erase(it);
    return;
  }
  // The first record stands: a second switch-off does not walk the tree again, so controls enabled
  // since then stay enabled.
  if (it != untouchable_.end()) return;
  SwitchedOff& off = untouchable_[screen];
  // A std::function, not a plain lambda, so that the visit can call itself for the children.
  std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& object) {
    for (auto& component : object.components()) {
      if (auto* button = dynamic_cast<ui::Button*>(component.get());
          button && button->interactable) {
        button->interactable = false;
        off.buttons.emplace_back(button);
      } else if (auto* image = dynamic_cast<ui::Image*>(component.get());
                 image && image->raycastTarget) {
        image->raycastTarget = false;
        off.images.emplace_back(image);
      }
    }
    for (auto& child : object.children()) visit(*child);
  };
  visit(*screen);
}

void ScreenKit::SetFlag(ui::Animator* animator, const std::string& flag, bool value) {
  if (!animator) return;
  animator->SetBool(flag, value);
}

// ---- delayed steps ----

void ScreenKit::Start(engine::Routine routine) {
  // The routine is started on the controller, not on the screen that asked for it.
  phone_.StartRoutine(std::move(routine));
}

// The claim is taken before the wait and tested after it, so a step that has been overtaken ends
// without touching the object.
engine::Routine ScreenKit::IenumActivObj(bool activ, float time, engine::GameObject* obj) {
  if (!obj) co_return;
  // The ticket holds only while the object lives, so the raw pointer is safe behind it.
  engine::ClaimTicket ticket = obj->ClaimActive();
  co_await engine::Seconds(time);
  if (!ticket.Holds()) co_return;
  if (activ) SetScreenTouchable(obj, true);
  obj->SetActive(activ);
}

// Swaps two panels: the outgoing one loses touch at once but stays active for `duration`, so it
// can animate out without taking taps. Without an outgoing animator the routine ends as soon as
// the next panel is shown; without a next one it only hides. The two must sit on different
// objects, or the panel just shown would be hidden again. The tags are taken by value so that the
// routine owns them.
engine::Routine ScreenKit::IenumAnimatorPanel(ui::Animator* currentAnimator,
                                              ui::Animator* nextAnimator, std::string currentTags,
                                              std::string nextTags, float duration) {
  SetFlag(currentAnimator, currentTags, false);
  if (currentAnimator) SetScreenTouchable(&currentAnimator->gameObject(), false);
  if (nextAnimator) SetObjectActive(&nextAnimator->gameObject(), true);
  SetFlag(nextAnimator, nextTags, true);
  if (!currentAnimator) co_return;
  engine::GameObject* outgoing = &currentAnimator->gameObject();
  engine::ClaimTicket ticket = outgoing->ClaimActive();
  co_await engine::Seconds(duration);
  if (ticket.Holds()) outgoing->SetActive(false);
}

// ---- the apps grid ----

engine::GameObject* ScreenKit::Apps() const {
  return phone_.apps;
}

// Null until the controller's OnStart has taken it from the grid object.
ui::Animator* ScreenKit::AppsAnimator() const {
  return phone_.appsAnim;
}

// Touch goes at once and the object only after `hideSeconds`, which leaves time for the flag's
// animation. The delayed step hides and so does not restore touch; that happens when the grid is
// next shown through SetObjectActive or a panel transition.
void ScreenKit::LeaveAppsGrid(float hideSeconds) {
  SetFlag(phone_.appsAnim, "MenuIn", false);
  SetScreenTouchable(phone_.apps, false);
  Start(IenumActivObj(false, hideSeconds, phone_.apps));
  if (phone_.rippleFx) phone_.rippleFx->Stop();
}

void ScreenKit::PlayRipple() const {
  if (phone_.rippleFx) phone_.rippleFx->Play();
}

}  // namespace shell
