// Replaces a generated file in one step: bytes go to a sibling temporary file that is then
// renamed over the target, so a failed run never leaves a half-written asset behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tinyphone::assets {

// Returns an empty string on success, otherwise a one-line reason naming the file.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tinyphone::assets
