/*
 * Lists a folder's photos, deletes one of them and writes the folder as a URL. The methods share
 * nothing but the folder path and read the disk afresh on each call. Failures come back as text in
 * `error`, which the album shows on its status line.
 */
#include "corner/photo_folder.h"

#include <algorithm>
#include <system_error>

namespace corner {

namespace fs = std::filesystem;

std::vector<Photo> PhotoFolder::List(std::string& error) const {
  error.clear();
  std::vector<Photo> photos;
  std::error_code ec;
  if (!fs::exists(folder_, ec)) return photos;
  fs::directory_iterator it(folder_, ec);
  if (ec) {
    error = "cannot read " + folder_.string() + ": " + ec.message();
    return photos;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      error = "cannot read " + folder_.string() + ": " + ec.message();
      break;
    }
    const fs::directory_entry& entry = *it;
    std::string name = entry.path().filename().string();
    if (name.empty() || name.front() == '.' || !entry.is_regular_file(ec)) continue;
    auto written = entry.last_write_time(ec);
    if (ec) continue;  // gone since listed
    photos.push_back({entry.path(), written});
  }
  // Equal write times fall back to the file name, so the order does not depend on how the
  // directory happens to list its files.
  std::sort(photos.begin(), photos.end(), [](const Photo& a, const Photo& b) {
    if (a.written != b.written) return a.written > b.written;
    return a.path.filename() > b.path.filename();
  });
  return photos;
}

bool PhotoFolder::Delete(const fs::path& photo, std::string& error) const {
  std::error_code ec;
  // Only a plain file whose own folder is this one: no "..", no link out of it.
  fs::path parent = fs::weakly_canonical(photo.parent_path(), ec);
  fs::path folder = fs::weakly_canonical(folder_, ec);
  if (photo.is_relative() || ec || parent != folder || photo.filename().string().starts_with(".")) {
    error = photo.string() + " is not a photo of " + folder_.string();
    return false;
  }
  // The check above resolved just the parent folder. symlink_status looks at the name itself, so a
  // link is refused even when it points to a plain file.
  auto status = fs::symlink_status(photo, ec);
  if (ec || !fs::is_regular_file(status)) {
    error = photo.string() + ": no such photo";
    return false;
  }
  // remove returns false with no error code when the file has already gone, so the message then
  // carries no reason.
  if (!fs::remove(photo, ec) || ec) {
    error = "cannot delete " + photo.string() + (ec ? ": " + ec.message() : "");
    return false;
  }
  error.clear();
  return true;
}

std::string PhotoFolder::Url() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Works on bytes, unsigned so that the shifts below index kHex from 0 to 15. A space, 0x20,
  // becomes %20, and slashes stay as separators.
  for (unsigned char c : fs::absolute(folder_).lexically_normal().string()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

}  // namespace corner
