/*
 * Keeps world_ non-null exactly while the ticker is registered, so a repeated Start or Stop does
 * nothing.
 */
#include "platform/engine/ticker_link.h"

#include "platform/engine/world.h"

namespace engine {

void TickerLink::Start(World& world) {
  if (world_) return;
  world_ = &world;
  world_->AddTicker(&ticker_);
}

void TickerLink::Stop() {
  if (!world_) return;
  world_->RemoveTicker(&ticker_);
  world_ = nullptr;
}

}  // namespace engine
