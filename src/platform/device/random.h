// The app's random numbers (which house ad, which sound): one seeded generator, so a headless
// run with the same seed makes the same choices on every machine and standard library.
#pragma once

#include <cstdint>
#include <random>

namespace device {

class Random {
 public:
  // The seed headless runs use unless the command line gives one.
  static constexpr uint64_t kHeadlessSeed = 20240305;

  explicit Random(uint64_t seed) : engine_(seed), seed_(seed) {}
  // Seeded from the operating system's entropy: the desktop's choice.
  static Random FromEntropy();

  uint64_t Seed() const { return seed_; }
  // A whole number in [min, maxExclusive); min when the range is empty.
  int NextInt(int min, int maxExclusive);
  // A number in [0, 1).
  float NextUnit();
  // A number in [min, max].
  float NextFloat(float min, float max);

 private:
  // The raw 64-bit engine is fully defined by the standard; the distributions are not, so the
  // mapping to ranges is done here.
  std::mt19937_64 engine_;
  uint64_t seed_;
};

}  // namespace device
