// Weak handles: read as dead once what they refer to has been destroyed, so "refers to a live
// controller" is a real test and no static needs resetting when a world goes away.
#pragma once

#include <memory>

namespace engine {

struct LifeToken {
  bool alive = true;
  // Raises running a listener of this receiver: the world frees no object while it is pinned.
  int pins = 0;
};

// Held while a listener of a receiver runs: its death meanwhile leaves its memory in place.
class LifePin {
 public:
  explicit LifePin(LifeToken& token) : token_(token) { ++token_.pins; }
  ~LifePin() { --token_.pins; }
  LifePin(const LifePin&) = delete;
  LifePin& operator=(const LifePin&) = delete;

 private:
  LifeToken& token_;
};

// Base of everything a Handle can point at.
class Living {
 public:
  Living() : life_(std::make_shared<LifeToken>()) {}
  Living(const Living&) = delete;
  Living& operator=(const Living&) = delete;
  virtual ~Living() { life_->alive = false; }

  bool IsAlive() const { return life_->alive; }
  bool IsPinned() const { return life_->pins > 0; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target) : target_(target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) life_ = target->Life();
  }

  T* Get() const {
    auto life = life_.lock();
    return life && life->alive ? target_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

}  // namespace engine
