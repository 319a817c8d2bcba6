// Moves a recording's pitch by a number of semitones and keeps its length (SoundTouch), so
// the voice played back sounds higher but says the words at the child's own pace.
#pragma once

#include <span>
#include <vector>

namespace speech {

// `mono` at `rate`; the result has exactly as many samples. 0 semitones copies the input.
std::vector<float> ShiftPitch(std::span<const float> mono, int rate, double semitones);

}  // namespace speech
