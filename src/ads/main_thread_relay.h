// Brings an ad network's report from the SDK's thread to the main thread, where the adapter's
// listener lists may be raised; reports that arrive after their adapter has gone are dropped.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/main_thread_queue.h"

namespace engine {
class World;
}

namespace AdNetwork::Core {

// What the relay posts is bound to the binding it shares with its copies (the adapter is a
// scene record, copied by value): a report still in the queue when the last of them has gone
// is dropped there, and one sent after the world has gone is dropped at once.
class MainThreadRelay {
 public:
  // Main thread; later Send calls post to this world's main-thread queue.
  void Bind(engine::World& world);
  engine::World* world() const { return world_; }
  // Any thread: runs `raise` on the main thread while this relay (or a copy) is bound.
  void Send(std::function<void()> raise) const;
  // `fn` made to do nothing once this relay has gone (for work an SDK runs on the main thread).
  std::function<void()> Guard(std::function<void()> fn) const;
  // A callable for the SDK thread that forwards through Send.
  std::function<void(std::function<void()>)> Sender() const;

 private:
  engine::World* world_ = nullptr;
  engine::MainThreadQueue::Poster poster_;
  std::shared_ptr<const bool> binding_;
};

}  // namespace AdNetwork::Core
