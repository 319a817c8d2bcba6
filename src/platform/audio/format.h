// The one sample format everything audible is kept in: clips are converted to it on load, the
// mixer renders it and the output devices take it (interleaved float stereo at 48 kHz).
#pragma once

#include <cstddef>
#include <string>

namespace audio {

inline constexpr int kSampleRate = 48000;
// The sample rates a sound may come in: what audio devices play. Outside them a conversion to
// kSampleRate would only make silence or runaway memory (1 Hz becomes 48000 times larger).
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;
inline constexpr int kChannels = 2;

// Frames (one sample per channel) in `seconds`, rounded to the nearest frame; negative and
// not-a-number times count as 0.
long long FramesFor(double seconds);
// A track position as a log line gives it: minutes and seconds to a tenth ("1:04.2").
std::string TimeAt(size_t frame);

}  // namespace audio
