// The one loudness every shipped sound is made at, so that nothing jumps out when it starts:
// long sounds by their integrated loudness (EBU R128, measured with libebur128), short ones by
// their peak, which for a burst of under half a second is what the ear goes by.
#pragma once

#include <string>
#include <vector>

namespace tinyphone::assets {

// Music, the background loop and the videos' tunes, as heard: a mono sound plays at full level
// on both speakers, so it is measured as dual mono. -20 keeps the music where it always was
// (and so the phone no quieter), with its peaks near -6 dBFS.
inline constexpr float kProgrammeLufs = -20.0f;
// Clicks, pops, the shutter and the sparkle: their loudest 400 ms then sit at or under the
// music's loudest.
inline constexpr float kEffectPeakDbfs = -9.0f;
// Above this a sample could clip once resampled or encoded.
inline constexpr float kMaxPeakDbfs = -1.0f;

// Scales mono `samples` at `rate` to an integrated loudness of `lufs` (as heard, see above).
// An empty string, or a one-line reason when it cannot be measured (silence) or would peak
// over kMaxPeakDbfs.
std::string NormalizeLoudness(std::vector<float>& samples, int rate, float lufs);

// Scales `samples` so that their highest sample is at `dbfs` (silence is left as it is).
void NormalizePeak(std::vector<float>& samples, float dbfs);

}  // namespace tinyphone::assets
