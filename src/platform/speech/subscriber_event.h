// An event whose subscribers join and leave as (target, member handler) pairs: unsubscribing
// with the same target and handler removes that subscription, as a screen that subscribed its
// handlers on opening removes them on closing. Raised on the main thread only.
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"

namespace speech {

template <class... Args>
class SubscriberEvent {
 public:
  template <class T>
  using Handler = void (T::*)(Args...);

  // A subscription made twice is called twice (and needs two unsubscribes).
  template <class T>
  void Subscribe(T& target, Handler<T> handler) {
    entries_.push_back(Entry{&target, handler, &Same<T>, target.Life(),
                             [t = &target, handler](Args... args) { (t->*handler)(args...); }});
  }

  // Removes the newest subscription equal to (target, handler); nothing if there is none.
  template <class T>
  void Unsubscribe(T& target, Handler<T> handler) {
    const std::any wanted = handler;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->target == &target && it->same(it->handler, wanted)) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }

  size_t Count() const { return entries_.size(); }

  // Calls a snapshot of the subscribers in subscription order; a handler that unsubscribes
  // changes the next raise only. Targets that have died are skipped.
  void Raise(Args... args) const {
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
      auto life = entry.life.lock();
      if (life && life->alive) entry.call(args...);
    }
  }

 private:
  struct Entry {
    const void* target;
    std::any handler;
    bool (*same)(const std::any&, const std::any&);
    std::weak_ptr<engine::LifeToken> life;
    std::function<void(Args...)> call;
  };

  template <class T>
  static bool Same(const std::any& a, const std::any& b) {
    auto* x = std::any_cast<Handler<T>>(&a);
    auto* y = std::any_cast<Handler<T>>(&b);
    return x && y && *x == *y;
  }

  std::vector<Entry> entries_;
};

}  // namespace speech
