// What a deferred call is bound to: it runs only while its target lives. A target is a Living
// (a component, an object, a service that marks itself dead) or anything a shared pointer owns.
#pragma once

#include <memory>

#include "platform/engine/handle.h"

namespace engine {

// Copied and dropped on any thread; Alive() is asked on the main thread, where Livings die.
class WeakTarget {
 public:
  WeakTarget(const Living& living) : life_(living.Life()) {}  // NOLINT: implicit, like Handle
  template <class T>
  WeakTarget(const std::shared_ptr<T>& owned) : owned_(owned), isLiving_(false) {}  // NOLINT
  template <class T>
  WeakTarget(const std::weak_ptr<T>& owned) : owned_(owned), isLiving_(false) {}  // NOLINT

  bool Alive() const {
    if (!isLiving_) return !owned_.expired();
    auto life = life_.lock();
    return life && life->alive;
  }

 private:
  std::weak_ptr<LifeToken> life_;
  std::weak_ptr<const void> owned_;
  bool isLiving_ = true;
};

}  // namespace engine
