/*
 * Builds candidate file names and looks in the file system until one is unused. MovedAsidePath and
 * the FirstFreePath for a whole path only prepare the name; the longer FirstFreePath counts n up
 * from 1, gets each name from NumberedName and asks Taken about it and its companions.
 */
#include "platform/device/free_path.h"

#include <stdexcept>
#include <system_error>

namespace device {

namespace fs = std::filesystem;

namespace {

// Past this many taken names something is wrong with the folder, not merely busy.
constexpr int kMaxAttempts = 100000;

bool Taken(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  // A missing file may set ec and still give not_found, so only an error with another type is a
  // real failure.
  if (ec && status.type() != fs::file_type::not_found) {
    throw std::runtime_error("cannot look for a free name at '" + path.string() +
                             "': " + ec.message());
  }
  return status.type() != fs::file_type::not_found;
}

}  // namespace

std::string FileTimestamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string NumberedName(std::string_view stem, std::string_view ext, int n) {
  std::string name(stem);
  if (n > 1) name += " (" + std::to_string(n) + ")";
  name += ext;
  return name;
}

std::string NumberedName(std::string_view fileName, int n) {
  size_t dot = fileName.rfind('.');
  // A dot at index 0 starts a hidden name, not an extension: for n = 2, ".hidden" becomes ".hidden
  // (2)", while "a.tar.gz" becomes "a.tar (2).gz".
  if (dot == 0 || dot == std::string_view::npos) return NumberedName(fileName, "", n);
  return NumberedName(fileName.substr(0, dot), fileName.substr(dot), n);
}

fs::path FirstFreePath(const fs::path& folder, std::string_view stem, std::string_view ext,
                       std::initializer_list<std::string_view> companions) {
  for (int n = 1; n <= kMaxAttempts; ++n) {
    std::string name = NumberedName(stem, ext, n);
    fs::path candidate = folder / name;
    bool free = !Taken(candidate);
    for (std::string_view companion : companions) {
      // The companion follows the numbered name: stem "a", extension ".db" and companion "-wal" at
      // n = 2 look for "a (2).db-wal".
      free = free && !Taken(folder / (name + std::string(companion)));
    }
    if (free) return candidate;
  }
  throw std::runtime_error("no free name for '" + std::string(stem) + std::string(ext) + "' in '" +
                           folder.string() + "'");
}

fs::path FirstFreePath(const fs::path& wanted) {
  return FirstFreePath(wanted.parent_path(), wanted.stem().string(), wanted.extension().string());
}

fs::path MovedAsidePath(const fs::path& file, std::initializer_list<std::string_view> companions) {
  return FirstFreePath(file.parent_path(), file.filename().string() + ".corrupt-" + FileTimestamp(),
                       "", companions);
}

}  // namespace device
