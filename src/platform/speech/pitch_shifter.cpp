#include "platform/speech/pitch_shifter.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace speech {

std::vector<float> ShiftPitch(std::span<const float> mono, int rate, double semitones) {
  std::vector<float> out(mono.begin(), mono.end());
  if (mono.empty() || !std::isfinite(semitones) || std::abs(semitones) < 1e-6) return out;
  soundtouch::SoundTouch shifter;
  shifter.setSampleRate(static_cast<unsigned>(rate));
  shifter.setChannels(1);
  shifter.setPitchSemiTones(semitones);
  // SoundTouch counts samples in unsigned int: feed long recordings in pieces.
  constexpr size_t kPiece = 1 << 16;
  size_t got = 0;
  auto receive = [&] {
    while (got < out.size()) {
      const unsigned n = shifter.receiveSamples(
          out.data() + got, static_cast<unsigned>(std::min(kPiece, out.size() - got)));
      if (n == 0) break;
      got += n;
    }
  };
  for (size_t done = 0; done < mono.size(); done += kPiece) {
    const size_t n = std::min(kPiece, mono.size() - done);
    shifter.putSamples(mono.data() + done, static_cast<unsigned>(n));
    receive();
  }
  // The tail still in the shifter's window comes out with a flush (which pads with silence).
  shifter.flush();
  receive();
  std::fill(out.begin() + static_cast<long>(got), out.end(), 0.0f);
  return out;
}

}  // namespace speech
