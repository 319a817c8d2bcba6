#include "platform/audio/format.h"

#include <cmath>

namespace audio {

long long FramesFor(double seconds) {
  // Written so that NaN fails the test too: a bad number must not become a huge frame count.
  if (!(seconds > 0)) return 0;
  constexpr double kMax = 1e15;  // far beyond any clip, far below overflow
  double frames = std::round(seconds * kSampleRate);
  return static_cast<long long>(frames < kMax ? frames : kMax);
}

}  // namespace audio
