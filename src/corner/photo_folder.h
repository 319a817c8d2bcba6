// The child's photos as files: the gallery album's folder read newest first, one photo removed
// from it, and the folder as a file URL for the desktop's file manager.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corner {

struct Photo {
  std::filesystem::path path;
  std::filesystem::file_time_type written;
};

class PhotoFolder {
 public:
  explicit PhotoFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Every plain file, newest first (the same moment: by name, the later number first); hidden
  // files are saves still being written. A missing folder has no photos; an unreadable one sets
  // `error`.
  std::vector<Photo> List(std::string& error) const;
  // Removes `photo` when it is a file right in this folder, and nothing else: false with `error`.
  bool Delete(const std::filesystem::path& photo, std::string& error) const;
  // "file:///..." of the folder, its bytes escaped so that no name can change what it points to.
  std::string Url() const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace corner
