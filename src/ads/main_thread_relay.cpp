#include "ads/main_thread_relay.h"

#include "platform/engine/world.h"

namespace AdNetwork::Core {

void MainThreadRelay::Bind(engine::World& world) {
  world_ = &world;
  alive_ = std::make_shared<bool>(true);
}

void MainThreadRelay::Send(std::function<void()> raise) const {
  Sender()(std::move(raise));
}

std::function<void()> MainThreadRelay::Guard(std::function<void()> fn) const {
  std::weak_ptr<bool> alive = alive_;
  return [alive, fn = std::move(fn)] {
    if (alive.lock()) fn();
  };
}

std::function<void(std::function<void()>)> MainThreadRelay::Sender() const {
  if (!world_) return [](std::function<void()>) {};
  engine::MainThreadQueue* queue = &world_->queue();
  std::weak_ptr<bool> alive = alive_;
  return [queue, alive](std::function<void()> raise) {
    queue->Post([alive, raise = std::move(raise)] {
      if (alive.lock()) raise();
    });
  };
}

}  // namespace AdNetwork::Core
