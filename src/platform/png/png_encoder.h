// PNG files of RGBA8 pictures, written with libspng: the gallery's photos and the renderer's
// screenshots. Rows are read where they lie, top down or bottom up, so nothing is copied first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace png {

// RGBA8 pixels in rows of `stride` bytes (0: width * 4), of which each uses width * 4.
struct Picture {
  int width = 0;
  int height = 0;
  std::span<const uint8_t> pixels;
  size_t stride = 0;
  bool bottomUp = false;  // the first row in memory is the picture's bottom (the texture way)
};

// How rows are readied for compression: each with the filter that suits it best (photos), or
// none, which for flat drawn pictures such as screenshots is three times faster and smaller too.
enum class Filtering { Adaptive, None };

// The PNG bytes, rows written top first; empty with `error` set to the reason alone, for the
// caller to say what was being encoded.
std::vector<uint8_t> Encode(const Picture& picture, std::string& error,
                            Filtering filtering = Filtering::Adaptive);

// Encodes and writes the file, replacing one of that name; false with the reason in `error`.
bool Save(const std::string& path, const Picture& picture, std::string& error,
          Filtering filtering = Filtering::Adaptive);

}  // namespace png
