/*
 * Stores a picture's bytes under an album and a file name, on disk or in a map, counting up from 1
 * until a numbered name is free. The disk version fills a temporary file first and only then tries
 * the names, each with a move that refuses to replace. Both versions fill in the path before they
 * check the names, so a refusal still tells what was tried.
 */
#include "platform/device/gallery_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/device/free_path.h"

namespace device {

namespace fs = std::filesystem;

namespace {

// Past this many taken names something is wrong with the album, not merely full.
constexpr int kMaxNumber = 100000;

// An album or file name must stay one plain name inside the gallery.
bool PlainName(const std::string& name) {
  // The explicit length 2 keeps the NUL in the search set; built from the bare literal, the string
  // would end after the slash.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::string Errno(int code) {
  return std::error_code(code, std::generic_category()).message();
}

// Writes everything or says why not; EINTR and short writes are carried on.
bool WriteAll(int fd, std::span<const uint8_t> bytes, int& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk; trying again could
      // loop forever.
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Puts `temp` in place as `target` unless `target` exists: EEXIST then, nothing replaced.
int LinkNoReplace(const fs::path& temp, const fs::path& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  int e = errno;
  // Only codes that can mean the call or its flag is not supported go on to the hard link; EEXIST
  // and the rest are final.
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return e;
  // A file system without the atomic rename: a hard link fails just as well on a taken name.
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

}  // namespace

StoreResult FolderGalleryStore::Store(const std::string& album, const std::string& fileName,
                                      std::span<const uint8_t> bytes) {
  fs::path folder = root_ / album;
  StoreResult result;
  result.path = (folder / fileName).string();
  // Up to here the path is only text. The check must come before the folder is made, or an album
  // of ".." would lead out of root_.
  if (!PlainName(album) || !PlainName(fileName)) {
    result.error = "album and file name must be plain names";
    return result;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    result.error = "cannot create " + folder.string() + ": " + ec.message();
    return result;
  }
  // The temporary file sits in the album itself because neither a rename nor a hard link can cross
  // file systems. mkstemp writes the real name over the X's, so pattern then holds the path to
  // use.
  std::string pattern = (folder / ("." + fileName + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    result.error = "cannot write in " + folder.string() + ": " + Errno(errno);
    return result;
  }
  fs::path temp = pattern;
  int error = 0;
  bool written = WriteAll(fd, bytes, error);
  // Flushed before it gets its final name, so that name is not given to data still waiting in
  // memory.
  if (written && ::fsync(fd) != 0) {
    error = errno;
    written = false;
  }
  ::fchmod(fd, 0644);  // mkstemp makes it private; a photo is the user's to share
  // close can report a late write error, but an error already noted is kept as the first cause.
  if (::close(fd) != 0 && written) {
    error = errno;
    written = false;
  }
  if (!written) {
    ::unlink(temp.c_str());
    result.error = "cannot write " + result.path + ": " + Errno(error);
    return result;
  }
  for (int n = 1; n <= kMaxNumber; ++n) {
    fs::path target = folder / NumberedName(fileName, n);
    // Taking the name is itself the test: of two writers after the same one, the loser gets EEXIST
    // and goes on to n + 1.
    int e = LinkNoReplace(temp, target);
    if (e == EEXIST) continue;
    if (e != 0) {
      ::unlink(temp.c_str());
      result.path = target.string();
      result.error = "cannot name " + target.string() + ": " + Errno(e);
      return result;
    }
    // The name is in the folder for good only once the folder itself is flushed.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    result.ok = true;
    result.path = target.string();
    return result;
  }
  ::unlink(temp.c_str());
  result.error = "no free name for " + fileName + " in " + folder.string();
  return result;
}

fs::path FolderGalleryStore::UserPicturesFolder() {
  const char* home = std::getenv("HOME");
  // An empty variable counts as unset, here and below. Without HOME, paths start from the working
  // directory.
  fs::path homeDir = home && *home ? fs::path(home) : fs::path(".");
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
  // user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Bilder"
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path dirs = (config && *config ? fs::path(config) : homeDir / ".config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The size test is for a line that is just the key: its last character is a quote too, and the
    // length computed below would wrap around.
    if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // Skips the 6 characters of "$HOME/", since "/Bilder" with its slash would be absolute and
    // replace homeDir. A bare "$HOME" has only 5, which leaves an empty rest.
    if (value.starts_with("$HOME")) return homeDir / value.substr(value.size() > 5 ? 6 : 5);
    if (value.starts_with("/")) return value;
  }
  return homeDir / "Pictures";
}

StoreResult MemoryGalleryStore::Store(const std::string& album, const std::string& fileName,
                                      std::span<const uint8_t> bytes) {
  StoreResult result;
  result.path = std::string(kRoot) + "/" + album + "/" + fileName;
  if (!PlainName(album) || !PlainName(fileName)) {
    result.error = "album and file name must be plain names";
    return result;
  }
  // Held over both the search and the insert, so two threads cannot find the same number free.
  std::lock_guard lock(mutex_);
  for (int n = 1; n <= kMaxNumber; ++n) {
    std::string path = std::string(kRoot) + "/" + album + "/" + NumberedName(fileName, n);
    if (files_.contains(path)) continue;
    files_.emplace(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    result.ok = true;
    result.path = path;
    return result;
  }
  result.error = "no free name for " + fileName;
  return result;
}

std::optional<std::vector<uint8_t>> MemoryGalleryStore::Find(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  // Copied out while the lock is held, so the caller's bytes do not depend on the map afterwards.
  return it->second;
}

size_t MemoryGalleryStore::size() const {
  std::lock_guard lock(mutex_);
  return files_.size();
}

}  // namespace device
