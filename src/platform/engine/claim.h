// Latest intent wins: a generation counter per claimable thing, so a delayed step applies only
// if nothing has changed the same thing since the step was started.
//
// What is claimable:
//   - an object's own active state: every GameObject::SetActive claims it, whoever calls it;
//   - an animation flag: every ui::Animator::SetBool claims that flag of that animator;
//   - any named state a component declares as a member: `engine::Claim listening{*this};`,
//     claimed by calling `listening.Take()` wherever the state changes.
//
// A delayed step takes a ticket when it starts (which is itself a claim: it drops the steps
// pending before it) and checks it when it is due:
//
//   engine::Routine Hide(engine::GameObject* panel, float delay) {
//     engine::ClaimTicket ticket = panel->ClaimActive();
//     co_await engine::Seconds(delay);
//     if (ticket.Holds()) panel->SetActive(false);
//   }
//
// A ticket stops holding when anything claims the same thing again, and when the object or the
// component that owns the thing is destroyed, so it is safe to keep across waits.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/handle.h"

namespace engine {

class ClaimTicket {
 public:
  ClaimTicket() = default;
  // True while no later claim has been made on the thing and its owner is alive.
  bool Holds() const {
    auto life = life_.lock();
    return life && life->alive && *generation_ == value_;
  }

 private:
  friend class Claim;
  ClaimTicket(const std::shared_ptr<LifeToken>& life, const uint64_t* generation)
      : life_(life), generation_(generation), value_(*generation) {}
  std::weak_ptr<LifeToken> life_;
  const uint64_t* generation_ = nullptr;
  uint64_t value_ = 0;
};

// One claimable thing, owned by (a member of) the object or component whose state it is.
class Claim {
 public:
  explicit Claim(const Living& owner) : owner_(&owner) {}
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;

  // Marks a new intent on the thing: every earlier ticket stops holding.
  ClaimTicket Take() {
    ++generation_;
    return ClaimTicket(owner_->Life(), &generation_);
  }

 private:
  const Living* owner_;
  uint64_t generation_ = 0;
};

}  // namespace engine
