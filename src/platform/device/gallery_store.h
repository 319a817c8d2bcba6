// Where a gallery's files go: a folder on disk (the user's Pictures folder, or a data folder's
// for headless runs), or memory. A store never replaces a file: a taken name gets the next
// free one, "Image.png", "Image (2).png", ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace device {

struct StoreResult {
  bool ok = false;
  std::string path;   // the file written, or the one tried
  std::string error;  // why not, when !ok
};

class GalleryStore {
 public:
  virtual ~GalleryStore() = default;
  // Any thread, one call at a time per store or many: names are taken atomically.
  virtual StoreResult Store(const std::string& album, const std::string& fileName,
                            std::span<const uint8_t> bytes) = 0;
  // Where a file of that name would go (before any renumbering).
  virtual std::string PathOf(const std::string& album, const std::string& fileName) const = 0;
};

// Albums are folders under `root`. Each file is written to a temporary file in the album,
// flushed to the disk, and then linked into place under a free name without replacing
// anything; a failure at any step removes the temporary file, so no partial photo is left.
class FolderGalleryStore final : public GalleryStore {
 public:
  explicit FolderGalleryStore(std::filesystem::path root) : root_(std::move(root)) {}
  StoreResult Store(const std::string& album, const std::string& fileName,
                    std::span<const uint8_t> bytes) override;
  std::string PathOf(const std::string& album, const std::string& fileName) const override {
    return (root_ / album / fileName).string();
  }
  const std::filesystem::path& root() const { return root_; }

  // The user's Pictures folder: $XDG_PICTURES_DIR, else the one user-dirs.dirs names, else
  // ~/Pictures.
  static std::filesystem::path UserPicturesFolder();

 private:
  std::filesystem::path root_;
};

// Files kept in memory under a made-up root, for headless runs without a data folder.
class MemoryGalleryStore final : public GalleryStore {
 public:
  static constexpr const char* kRoot = "/memory/Pictures";
  StoreResult Store(const std::string& album, const std::string& fileName,
                    std::span<const uint8_t> bytes) override;
  std::string PathOf(const std::string& album, const std::string& fileName) const override {
    return std::string(kRoot) + "/" + album + "/" + fileName;
  }
  std::optional<std::vector<uint8_t>> Find(const std::string& path) const;
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<uint8_t>> files_;
};

}  // namespace device
