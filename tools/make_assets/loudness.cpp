/*
 * Scales mono samples in place to a target level, set either by integrated loudness or by the
 * highest sample. Both routes find the absolute peak and apply one linear gain to the whole sound.
 * The loudness route works out the resulting peak before it scales, so a refused sound keeps its
 * samples unchanged.
 */
#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace tinyphone::assets {
namespace {

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

void Scale(std::vector<float>& samples, double gain) {
  for (float& s : samples) s = static_cast<float>(s * gain);
}

}  // namespace

std::string NormalizeLoudness(std::vector<float>& samples, int rate, float lufs) {
  struct Free {
    // The library's destroy call takes a pointer to the pointer, so it gets the address of this
    // local copy.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
  };
  std::unique_ptr<ebur128_state, Free> meter(
      ebur128_init(1, static_cast<unsigned>(rate), EBUR128_MODE_I));
  if (!meter || ebur128_set_channel(meter.get(), 0, EBUR128_DUAL_MONO) != EBUR128_SUCCESS ||
      ebur128_add_frames_float(meter.get(), samples.data(), samples.size()) != EBUR128_SUCCESS) {
    return "the loudness meter could not start";
  }
  double measured = 0;
  // Silence measures as minus infinity, which would otherwise turn into an infinite gain.
  if (ebur128_loudness_global(meter.get(), &measured) != EBUR128_SUCCESS ||
      !std::isfinite(measured)) {
    return "too quiet to measure its loudness";
  }
  // A sound measured at -26 with a target of -20 gets 10 to the power 0.3, about twice the
  // amplitude.
  const double gain = std::pow(10.0, (lufs - measured) / 20.0);
  const double peak = 20.0 * std::log10(Peak(samples) * gain);
  if (peak > kMaxPeakDbfs) {
    char reason[96];
    std::snprintf(reason, sizeof reason, "at %.1f LUFS it would peak at %.1f dBFS (over %.1f)",
                  static_cast<double>(lufs), peak, static_cast<double>(kMaxPeakDbfs));
    return reason;
  }
  Scale(samples, gain);
  return "";
}

void NormalizePeak(std::vector<float>& samples, float dbfs) {
  const float peak = Peak(samples);
  // Silence has peak 0, and the check avoids dividing by it.
  if (peak > 0) Scale(samples, std::pow(10.0, dbfs / 20.0) / peak);
}

}  // namespace tinyphone::assets
