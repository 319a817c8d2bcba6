// An ordered list of callbacks. Invoking calls a snapshot, so a listener that clears or
// refills the list changes only the next invocation.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Callback callback) {
    listeners_.emplace_back(nextId_, std::move(callback));
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& [id, callback] : snapshot) callback(args...);
  }

 private:
  std::vector<std::pair<int, Callback>> listeners_;
  int nextId_ = 1;
};

using ListenerList = Event<>;

}  // namespace engine
