// A one-slot mailbox for per-frame data a worker thread produces (camera frames, video frames,
// microphone levels): the worker replaces the value, the main thread takes the newest once a
// frame. Nothing queues up behind a slow frame, and no closure is made per value.
#pragma once

#include <mutex>
#include <optional>
#include <utility>

namespace engine {

template <class T>
class LatestValue {
 public:
  // Any thread. Replaces a value the main thread has not taken yet.
  void Put(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    ++version_;
  }

  // Main thread. The newest value since the last take, or nothing.
  std::optional<T> Take() {
    std::lock_guard lock(mutex_);
    std::optional<T> out = std::move(value_);
    value_.reset();
    return out;
  }

  // Main thread. Swaps the newest value into `into` (so its buffer goes back to the worker's
  // side for reuse through `Put`'s caller); false when nothing new has come.
  bool TakeInto(T& into) {
    std::lock_guard lock(mutex_);
    if (!value_) return false;
    std::swap(into, *value_);
    value_.reset();
    return true;
  }

  // How many values have been put, taken or not.
  unsigned long long version() const {
    std::lock_guard lock(mutex_);
    return version_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<T> value_;
  unsigned long long version_ = 0;
};

}  // namespace engine
