// What every screen of the phone scene shares: the two phone keys, the claims behind "latest
// intent wins", the panel transitions, the clicks, and leaving and showing the apps grid.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/claim.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
class Animator;
class Button;
class Image;
}  // namespace ui
class MainMenuController;

namespace shell {

// The sounds every screen makes; nothing when the scene has no sound manager.
void Click();
void ClickWith(size_t index);  // a click with clickClip[index]
void Effect();

enum class Key { Left, Right };

// Two rules every screen keeps:
// - The key convention: an operation that binds the keys first clears both lists (ClearKeys)
//   and then adds its own listeners (AddKey); one that leaves a screen clears them and adds
//   none, so the keys do nothing until the next screen binds them.
// - Latest intent wins (engine/claim.h): every change of an object's active state or of an
//   animation flag claims it, whoever makes it; a delayed step (IenumActivObj,
//   IenumAnimatorPanel) applies only if nothing has claimed the same object (or the same flag
//   of the same state machine) since it was started, so presses faster than a transition
//   leave the screens in the state of the last operation. A screen that is leaving is made
//   untouchable (SetScreenTouchable) until it is shown again, so its fading buttons start nothing.
//   Where the child is going is claimed too: every operation that binds the keys (ClearKeys) is
//   a new intent, and an operation's steps that wait on something outside (a permission's
//   answer) land only if no other operation has been chosen since it started (TakeIntent).
class ScreenKit {
 public:
  explicit ScreenKit(MainMenuController& phone);
  ScreenKit(const ScreenKit&) = delete;
  ScreenKit& operator=(const ScreenKit&) = delete;

  MainMenuController& Phone() const { return phone_; }
  engine::World& World() const;

  // ---- the key convention ----
  // Also a new intent: the steps still waiting on an earlier operation's behalf stop holding.
  void ClearKeys();
  // Adds a listener that runs `action` while the controller lives.
  void AddKey(Key key, std::function<void()> action);
  // `action`, run only while the controller lives (for ad and control listeners).
  std::function<void()> WhileAlive(std::function<void()> action) const;

  // ---- latest intent wins (the claims themselves live in the engine: engine/claim.h) ----
  // A new intent, for an operation whose later steps wait on an answer from outside; they land
  // while the ticket holds, that is while the child has chosen nothing else.
  engine::ClaimTicket TakeIntent() { return intent_.Take(); }
  // Sets an object's own active flag now (a claim), making a screen shown touchable again.
  void SetObjectActive(engine::GameObject* obj, bool active);
  // Sets an animation flag now (a claim); nothing when there is no animator.
  static void SetFlag(ui::Animator* animator, const std::string& flag, bool value);
  // A screen on its way out takes no touches (its buttons and raycast images are switched off
  // until it is shown again), so a tap on a fading screen cannot start a second navigation
  // that the keys and the screen shown disagree on.
  void SetScreenTouchable(engine::GameObject* screen, bool touchable);

  // ---- delayed steps, run on the controller ----
  void Start(engine::Routine routine);
  // Sets the object's active flag after `seconds` unless it has been claimed since.
  engine::Routine IenumActivObj(bool activ, float time, engine::GameObject* obj);
  // One panel out, the next in: the flags at once, the outgoing panel hidden after `duration`.
  engine::Routine IenumAnimatorPanel(ui::Animator* currentAnimator, ui::Animator* nextAnimator,
                                     std::string currentTags, std::string nextTags, float duration);

  // ---- the apps grid ----
  engine::GameObject* Apps() const;
  ui::Animator* AppsAnimator() const;
  // An app screen opening from the grid: the grid fades out ("MenuIn" false), takes no more
  // touches (a second tap on a fading icon would open a second screen), goes inactive after
  // `hideSeconds`, and the ripple stops.
  void LeaveAppsGrid(float hideSeconds);
  // The ripple behind the grid starts again (an app screen closing back to it).
  void PlayRipple() const;

 private:
  MainMenuController& phone_;
  engine::Claim intent_;
  struct SwitchedOff {
    std::vector<engine::Handle<ui::Button>> buttons;
    std::vector<engine::Handle<ui::Image>> images;
  };
  std::map<const engine::GameObject*, SwitchedOff> untouchable_;
};

// How the controller owns a screen while its header knows only the screen's name: the
// screen's folder makes it, and with it how it is destroyed, so the shell never needs the
// screen's definition (app folders depend on the shell, never the reverse).
template <class T>
struct ScreenDeleter {
  void (*destroy)(T*) = nullptr;
  void operator()(T* screen) const { destroy(screen); }
};
template <class T>
using ScreenPtr = std::unique_ptr<T, ScreenDeleter<T>>;

template <class T, class... A>
ScreenPtr<T> MakeScreen(A&&... args) {
  return ScreenPtr<T>(std::make_unique<T>(std::forward<A>(args)...).release(),
                      ScreenDeleter<T>{[](T* screen) { std::default_delete<T>{}(screen); }});
}

}  // namespace shell
