/*
 * Simulates a capped stream of fading particles. Play registers for ticks; each Tick first ages
 * what is out, then emits what the rate owes, and ticking ends once emission is off and the last
 * particle has died. Disabling drops everything at once, but the random state carries on into the
 * next play.
 */
#include "platform/ui/particle_effect.h"

#include <cmath>
#include <numbers>

#include "platform/engine/world.h"

namespace ui {

namespace {
uint64_t HashPath(const std::string& path) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : path) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

ParticleEffect::~ParticleEffect() = default;

// SplitMix64: its output is fixed by the algorithm, unlike the standard distributions'.
float ParticleEffect::NextUnit() {
  if (!seeded_) {
    // The seed is read once, at the first draw; changing it or the path later has no effect.
    state_ = seed != 0 ? static_cast<uint64_t>(seed) : HashPath(gameObject().Path());
    seeded_ = true;
  }
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEffect::Play() {
  if (!IsActiveAndAlive()) return;
  emitting_ = true;
  ticking_.Start(world());
}

void ParticleEffect::Stop() {
  emitting_ = false;
}

void ParticleEffect::OnEnable() {
  if (playOnStart) Play();
}

void ParticleEffect::OnDisable() {
  emitting_ = false;
  particles_.clear();
  pending_ = 0;
  ticking_.Stop();
}

// The order of the draws is part of what a seed reproduces. A speed of 200 gives 100 to 200, a
// startSize of 24 gives 18 to 30.
void ParticleEffect::Emit() {
  float angle = NextUnit() * 2 * std::numbers::pi_v<float>;
  float v = speed * (0.5f + 0.5f * NextUnit());
  Particle p;
  p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
  // Kept above zero because Tick divides by it.
  p.lifetime = lifetime > 0 ? lifetime : 0.001f;
  p.size = startSize * (0.75f + 0.5f * NextUnit());
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleEffect::Tick(const engine::Time& time) {
  float dt = static_cast<float>(time.deltaTime);
  for (Particle& p : particles_) {
    p.age += dt;
    p.position = p.position + p.velocity * dt;
    p.color.a = startColor.a * std::max(0.0f, 1 - p.age / p.lifetime);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (emitting_) {
    pending_ += static_cast<double>(rate) * time.deltaTime;
    // What does not fit is dropped, not owed: a huge rate or time scale fills the effect once
    // and no more.
    double room = static_cast<double>(kMaxParticles - particles_.size());
    // Written as a negation so that a NaN is replaced too. With 990 alive, at most 10 are emitted.
    if (!(pending_ <= room)) pending_ = room;
    for (; pending_ >= 1; pending_ -= 1) Emit();
  }
  if (!emitting_ && particles_.empty()) ticking_.Stop();
}

}  // namespace ui
