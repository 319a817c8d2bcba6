// Write-then-rename for generated files; the temporary name is fixed per target, so a crashed
// run leaves at most one stray ".part" file that the next run overwrites.
#include "file_output.h"

#include <fstream>
#include <system_error>

namespace tinyphone::assets {

std::string ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return path.string() + ": cannot open for writing";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return path.string() + ": write failed";
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return path.string() + ": cannot replace file: " + ec.message();
  }
  return {};
}

}  // namespace tinyphone::assets
