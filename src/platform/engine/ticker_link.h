// Keeps a ticker registered with a world while it has something to advance, and unregisters
// it when asked or when the link goes with its owner.
#pragma once

namespace engine {

class Ticker;
class World;

class TickerLink {
 public:
  explicit TickerLink(Ticker& ticker) : ticker_(ticker) {}
  ~TickerLink() { Stop(); }
  TickerLink(const TickerLink&) = delete;
  TickerLink& operator=(const TickerLink&) = delete;

  void Start(World& world);  // no-op while registered
  void Stop();
  bool active() const { return world_ != nullptr; }

 private:
  Ticker& ticker_;
  World* world_ = nullptr;
};

}  // namespace engine
