// The one ordered list of callbacks of the engine, the keys and the services' events. A raise
// calls the listeners the list held when it began, skipping any whose receiver has died since.
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"

namespace engine {

// Each callback is stored once and called in place, so a listener with state of its own keeps
// it from one raise to the next. A raise snapshots shared pointers into a buffer the list
// keeps, so after the first raise it allocates nothing; the buffer and the callbacks outlive a
// list destroyed by one of its own listeners until the raise is over. Raises may nest (a
// listener raising its own list): each takes its own stretch of the buffer.
//
// A listener added meanwhile first hears the next raise; one removed meanwhile still hears
// this one (a key's listener clears and refills its key's list, and the listeners after it
// still run). A listener may name a receiver: once the receiver has died it is never called,
// and while it runs the receiver is pinned, so the world frees no object of it until the
// listener returns. Copying a list copies its callbacks, so the copy's listeners keep state
// apart from the original's. Main thread only.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  template <class T>
  using Handler = void (T::*)(Args...);

  Event() = default;
  Event(const Event& other) : nextId_(other.nextId_) {
    listeners_.reserve(other.listeners_.size());
    for (auto& l : other.listeners_) listeners_.push_back(std::make_shared<Listener>(*l));
  }
  Event& operator=(const Event& other) {
    if (this != &other) {
      Event copy(other);
      listeners_ = std::move(copy.listeners_);
      nextId_ = copy.nextId_;
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Returns an id for RemoveListener.
  int AddListener(Callback callback) { return Add(nullptr, std::move(callback)); }
  int AddListener(const Living& receiver, Callback callback) {
    return Add(&receiver, std::move(callback));
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l->id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }

  // A member handler of target, with target as its receiver. Made twice it is called twice
  // (and needs two unsubscribes), as a screen subscribes its handlers on opening.
  template <class T>
  void Subscribe(T& target, Handler<T> handler) {
    Add(&target, [t = &target, handler](Args... args) { (t->*handler)(args...); });
    Listener& l = *listeners_.back();
    l.target = &target;
    l.handler = handler;
    l.same = &Same<T>;
  }
  // Removes the newest subscription equal to (target, handler); nothing if there is none.
  template <class T>
  void Unsubscribe(T& target, Handler<T> handler) {
    const std::any wanted = handler;
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
      const Listener& l = **it;
      if (l.target == &target && l.same && l.same(l.handler, wanted)) {
        listeners_.erase(std::next(it).base());
        return;
      }
    }
  }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    if (!raising_) raising_ = std::make_shared<Snapshot>();
    std::shared_ptr<Snapshot> buffer = raising_;
    auto& pointers = buffer->pointers;
    size_t begin = pointers.size();
    pointers.insert(pointers.end(), listeners_.begin(), listeners_.end());
    size_t end = pointers.size();
    struct Release {
      std::vector<std::shared_ptr<Listener>>& pointers;
      size_t begin;
      ~Release() { pointers.resize(begin); }
    } release{pointers, begin};
    // By index and through a raw pointer: a nested raise may grow the buffer.
    for (size_t i = begin; i < end; ++i) {
      Listener* l = pointers[i].get();
      if (!l->hasReceiver) {
        l->callback(args...);
        continue;
      }
      std::shared_ptr<LifeToken> life = l->receiver.lock();
      if (!life || !life->alive) continue;
      LifePin pin(*life);
      l->callback(args...);
    }
  }

 private:
  struct Listener {
    int id = 0;
    Callback callback;
    bool hasReceiver = false;
    std::weak_ptr<LifeToken> receiver;
    // Subscriptions only: what Unsubscribe compares.
    const void* target = nullptr;
    std::any handler;
    bool (*same)(const std::any&, const std::any&) = nullptr;
  };
  struct Snapshot {
    std::vector<std::shared_ptr<Listener>> pointers;
  };

  int Add(const Living* receiver, Callback callback) {
    auto l = std::make_shared<Listener>();
    l->id = nextId_;
    l->callback = std::move(callback);
    if (receiver) {
      l->hasReceiver = true;
      l->receiver = receiver->Life();
    }
    listeners_.push_back(std::move(l));
    return nextId_++;
  }

  template <class T>
  static bool Same(const std::any& a, const std::any& b) {
    auto* x = std::any_cast<Handler<T>>(&a);
    auto* y = std::any_cast<Handler<T>>(&b);
    return x && y && *x == *y;
  }

  std::vector<std::shared_ptr<Listener>> listeners_;
  mutable std::shared_ptr<Snapshot> raising_;
  int nextId_ = 1;
};

using ListenerList = Event<>;

}  // namespace engine
