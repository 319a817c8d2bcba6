/*
 * Routine calls go through the owner to its world, so they need an attached component; the
 * activity test checks for an owner and returns false without one.
 */
#include "platform/engine/component.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace engine {

World& Component::world() const {
  return owner_->world();
}

bool Component::IsActiveAndAlive() const {
  return IsAlive() && !destroying_ && owner_ && owner_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
  world().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
  world().StopRoutines(*this);
}

}  // namespace engine
