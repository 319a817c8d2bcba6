#include "platform/device/random.h"

namespace device {

Random Random::FromEntropy() {
  std::random_device device;
  uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
  return Random(seed);
}

int Random::NextInt(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejecting the top partial block keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::NextUnit() {
  // 24 bits fill a float's mantissa exactly, so the result is never rounded up to 1.
  return static_cast<float>(engine_() >> 40) * (1.0f / 16777216.0f);
}

float Random::NextFloat(float min, float max) {
  if (max <= min) return min;
  float value = min + (max - min) * NextUnit();
  return value > max ? max : value;
}

}  // namespace device
