// Base of every behaviour attached to a scene object: lifecycle hooks and timed routines.
// Hooks: creation (first time effectively active), enable, start, per frame, disable, destroy.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace engine {

class GameObject;
class World;

class Component : public Living {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  World& world() const;
  // Effectively active and not destroyed: hooks run and routines may start.
  bool IsActiveAndAlive() const;

  // Starts a timed routine on this component; it runs at once up to its first wait.
  // A component that is not active and alive drops the routine unstarted.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Components without a per-frame hook say so, and the frame skips them.
  virtual bool WantsFrame() const { return true; }
  // For one that wants frames: seconds until its next frame hook has work (see kNothingDue).
  // The default, every frame, is always right.
  virtual double NextFrameIn() const { return 0; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  uint64_t order_ = 0;
  bool created_ = false;
  bool started_ = false;
  bool enabled_ = false;  // last enable/disable hook that ran
  bool destroying_ = false;
};

}  // namespace engine
