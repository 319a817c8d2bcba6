// Turns sound files (WAV, Ogg Vorbis) and raw sample buffers into clips in the mixer's format. Safe
// on any thread (scene loading decodes on a worker); failures come back as a one-line error, never
// a throw.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/clip.h"

namespace audio {

struct ClipResult {
  std::shared_ptr<const Clip> clip;  // null on failure
  std::string error;                 // "WHERE: reason" on failure

  explicit operator bool() const { return clip != nullptr; }
};

// Decodes a WAV file (integer PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo, any
// common rate) to float stereo at 48 kHz. An Ogg Vorbis file (told by its content) becomes a
// streamed clip instead, named by its title tag when `name` is empty and it has one: its
// headers and first audio are checked now, the rest is decoded while it plays. The clip is named
// `name`, or the file's stem if empty. A missing, unreadable, malformed or sample-less file gives
// "PATH: reason".
ClipResult LoadClip(const std::filesystem::path& path, std::string name = {});

// Builds a clip from interleaved float samples at any rate and channel count (generated
// sounds, recordings). An impossible layout gives "clip NAME: reason".
ClipResult MakeClip(std::string name, std::span<const float> interleaved, int sampleRate,
                    int channels);

// Converts interleaved float samples to another rate and channel count (recordings into the
// mixer's format and back). False with a one-line `error` for an impossible layout.
bool ConvertSamples(std::span<const float> interleaved, int rate, int channels, int outRate,
                    int outChannels, std::vector<float>& out, std::string& error);

}  // namespace audio
