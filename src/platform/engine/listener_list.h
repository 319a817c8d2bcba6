// An ordered list of callbacks. A raise calls the listeners the list held when it began: one
// added meanwhile first hears the next raise, one removed meanwhile still hears this one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Each callback is stored once and called in place, so a listener with state of its own keeps
// it from one raise to the next. A raise snapshots shared pointers into a buffer the list
// keeps, so after the first raise it allocates nothing; the buffer and the callbacks outlive a
// list destroyed by one of its own listeners until the raise is over. Raises may nest (a
// listener raising its own list): each takes its own stretch of the buffer. Copying a list
// copies its callbacks, so the copy's listeners keep state apart from the original's.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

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
  int AddListener(Callback callback) {
    listeners_.push_back(std::make_shared<Listener>(nextId_, std::move(callback)));
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l->id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }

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
      l->callback(args...);
    }
  }

 private:
  struct Listener {
    Listener(int i, Callback c) : id(i), callback(std::move(c)) {}
    int id;
    Callback callback;
  };
  struct Snapshot {
    std::vector<std::shared_ptr<Listener>> pointers;
  };

  std::vector<std::shared_ptr<Listener>> listeners_;
  mutable std::shared_ptr<Snapshot> raising_;
  int nextId_ = 1;
};

using ListenerList = Event<>;

}  // namespace engine
