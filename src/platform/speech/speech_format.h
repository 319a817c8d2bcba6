// The one sample format the speech repeater hears in: 16 kHz mono floats (-1..1), cut into
// 10 ms frames for the detection chain. Microphones deliver it; recordings are kept in it.
#pragma once

#include <cstddef>

namespace speech {

inline constexpr int kRate = 16000;
inline constexpr size_t kFrameSamples = kRate / 100;  // 10 ms
inline constexpr double kFrameSeconds = 0.01;

}  // namespace speech
