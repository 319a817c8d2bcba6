/*
 * Opens a file, checks on the descriptor that it is regular, and then either reads it by offset or
 * hands it to stdio. One object owns the descriptor at a time, with -1 meaning none; moves and
 * TakeStream pass that ownership on.
 */
#include "platform/audio/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace audio {

MediaFile MediaFile::Open(const std::filesystem::path& path, std::string& error) {
  MediaFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno == ENOENT ? "no such file"
                            : std::string("cannot open (") + std::strerror(errno) + ")";
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return file;
  }
  // Reads of a regular file never block; stdio streams made from it expect blocking reads.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd_ = fd;
  file.size_ = static_cast<uint64_t>(st.st_size);
  return file;
}

MediaFile::MediaFile(MediaFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

MediaFile& MediaFile::operator=(MediaFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or overwriting fd_ would leak it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

MediaFile::~MediaFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool MediaFile::ReadAt(uint64_t offset, void* out, size_t bytes, size_t& got) const {
  got = 0;
  auto* at = static_cast<char*>(out);
  while (got < bytes) {
    // pread may return less than asked, hence the loop. It leaves the file position alone, so a
    // later TakeStream still begins at the start.
    const ssize_t n = ::pread(fd_, at + got, bytes - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

std::FILE* MediaFile::TakeStream() {
  if (fd_ < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd_, "rb");
  // Given up only on success; if fdopen fails, the destructor still closes it.
  if (stream) fd_ = -1;
  return stream;
}

}  // namespace audio
