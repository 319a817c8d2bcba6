// Writes 8-bit RGBA pixels to a PNG file with libspng. Kept apart from drawing so the
// encoder's C interface is confined to one unit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tinyphone::assets {

// Returns an empty string on success, otherwise a one-line reason naming the file.
std::string WritePng(const std::filesystem::path& path, int width, int height,
                     const std::vector<uint8_t>& rgba);

}  // namespace tinyphone::assets
