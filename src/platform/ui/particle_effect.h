// A burst-free stream of soft dots from the centre of the object's rect (celebrations, magic
// touches). Each effect draws from its own seeded generator, so headless runs repeat exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ticker.h"
#include "platform/engine/ticker_link.h"
#include "platform/ui/geometry.h"

namespace engine {
class World;
}

namespace ui {

struct Particle {
  Vec2 position;  // canvas units from the centre of the object's rect
  Vec2 velocity;  // canvas units per second
  float age = 0;
  float lifetime = 1;
  float size = 0;
  Color color;  // alpha already faded by age
};

class ParticleEffect : public engine::Component, public engine::Ticker {
 public:
  // Bounds on the effect's cost whatever the rate and the time scale: the dots alive at once,
  // and the highest rate a scene may set.
  static constexpr size_t kMaxParticles = 1000;
  static constexpr float kMaxRate = 1000;

  float startSize = 24;
  Color startColor = Color::White;
  float rate = 20;          // particles per second
  float lifetime = 1;       // seconds
  float speed = 200;        // canvas units per second, the fastest particle's
  bool playOnStart = true;  // plays each time the object becomes active
  int seed = 0;             // 0: derived from the object's path

  ~ParticleEffect() override;

  void Play();
  // Stops emitting; particles already out live their life and fade.
  void Stop();
  bool isPlaying() const { return emitting_; }
  const std::vector<Particle>& particles() const { return particles_; }

  void Tick(const engine::Time& time) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrame() const override { return false; }

 private:
  float NextUnit();  // uniform in [0, 1)
  void Emit();

  std::vector<Particle> particles_;
  uint64_t state_ = 0;
  bool seeded_ = false;
  bool emitting_ = false;
  double pending_ = 0;  // fractional particles owed to the rate
  engine::TickerLink ticking_{*this};
};

}  // namespace ui
