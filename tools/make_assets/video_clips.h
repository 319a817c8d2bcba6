// Short videos of bright moving shapes with a tune, encoded VP9 and Opus in WebM with FFmpeg's
// encoders, each with a still of one of its frames for the chooser's page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tinyphone::assets {

// One RGB frame being drawn (no alpha: videos are opaque).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  void Clear(uint8_t r, uint8_t g, uint8_t b);
  void VerticalGradient(const uint8_t top[3], const uint8_t bottom[3]);
  // Anti-aliased disc and axis-aligned rounded box, blended at `opacity`.
  void Disc(float cx, float cy, float radius, const uint8_t color[3], float opacity = 1);
  void Box(float cx, float cy, float halfW, float halfH, float corner, const uint8_t color[3],
           float opacity = 1);
  void Star(float cx, float cy, float radius, float turn, const uint8_t color[3]);
};

struct VideoJob {
  std::string file;       // under assets/videos (or a path of its own for fixtures)
  std::string stillFile;  // under assets/sprites, empty for none
  float stillAt = 0;      // seconds into the video
  int width = 0;
  int height = 0;
  int fps = 24;
  float seconds = 0;
  std::function<void(Frame&, float t)> draw;
  std::function<std::vector<float>()> sound;  // mono 48 kHz
  // The integrated loudness the sound is brought to (LUFS, as heard); none keeps it as made.
  std::optional<float> loudness = {};
};

std::vector<VideoJob> VideoClips();
// Encodes the job to `path` (and its still to `still` when given); empty or a one-line reason.
std::string EncodeVideo(const VideoJob& job, const std::filesystem::path& path,
                        const std::filesystem::path& still);

}  // namespace tinyphone::assets
