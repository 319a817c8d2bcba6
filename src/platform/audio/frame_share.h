// Splits a run of frame times into whole sample frames at 48 kHz, carrying the fraction, so
// that N frames of 1/60 s give exactly N * 800 samples and no drift builds up over a long run.
#pragma once

#include <cmath>

#include "platform/audio/format.h"

namespace audio {

class FrameShare {
 public:
  // Sample frames that belong to the next `seconds` of time (negative and NaN count as 0).
  long long Take(double seconds) {
    if (!(seconds > 0)) return 0;
    const double exact = seconds * kSampleRate + carry_;
    // 1/60 * 48000 lands a hair under 800 in floating point; do not lose a whole sample to it.
    const double whole = std::floor(exact + 1e-6);
    carry_ = exact - whole;
    return static_cast<long long>(whole);
  }

 private:
  double carry_ = 0;
};

}  // namespace audio
