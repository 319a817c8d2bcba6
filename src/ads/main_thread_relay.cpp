/*
 * Ties callables to a shared binding token, so that work bound for the main thread lapses with its
 * relay.
 */
#include "ads/main_thread_relay.h"

#include "platform/engine/world.h"

namespace AdNetwork::Core {

void MainThreadRelay::Bind(engine::World& world) {
  world_ = &world;
  poster_ = world.queue().poster();
  binding_ = std::make_shared<const bool>(true);
}

void MainThreadRelay::Send(std::function<void()> raise) const {
  Sender()(std::move(raise));
}

std::function<void()> MainThreadRelay::Guard(std::function<void()> fn) const {
  return [binding = engine::WeakTarget(binding_), fn = std::move(fn)] {
    if (binding.Alive()) fn();
  };
}

std::function<void(std::function<void()>)> MainThreadRelay::Sender() const {
  // Captures the poster and a weak token, not the relay itself, so the callable can outlive the
  // relay on the SDK's thread.
  return [poster = poster_, binding = engine::WeakTarget(binding_)](std::function<void()> raise) {
    poster.Post(binding, std::move(raise));
  };
}

}  // namespace AdNetwork::Core
