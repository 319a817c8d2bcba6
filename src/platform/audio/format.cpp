#include "platform/audio/format.h"

#include <cmath>
#include <cstdio>

namespace audio {

long long FramesFor(double seconds) {
  // Written so that NaN fails the test too: a bad number must not become a huge frame count.
  if (!(seconds > 0)) return 0;
  constexpr double kMax = 1e15;  // far beyond any clip, far below overflow
  double frames = std::round(seconds * kSampleRate);
  return static_cast<long long>(frames < kMax ? frames : kMax);
}

std::string TimeAt(size_t frame) {
  const double seconds = static_cast<double>(frame) / kSampleRate;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%04.1f", static_cast<int>(seconds / 60),
                std::fmod(seconds, 60.0));
  return text;
}

}  // namespace audio
