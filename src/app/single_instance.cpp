#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

constexpr const char* kName = "org.tinyphone.Tinyphone";

std::string PathIn(const std::string& folder, const char* suffix) {
  return folder + "/" + kName + suffix;
}

// False for a path too long for a socket address (a deep data folder): no raising, then.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::string SingleInstance::LockFolder(const std::string& dataDir) {
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime && *runtime && std::filesystem::is_directory(runtime, ec)) {
    return runtime;
  }
  return dataDir;
}

std::unique_ptr<SingleInstance> SingleInstance::Claim(const std::string& folder) {
  auto instance = std::make_unique<SingleInstance>(Token{});
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  int fd = ::open(PathIn(folder, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return instance;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? nullptr : std::move(instance);
  }
  instance->lock_ = fd;
  // Only the lock's holder listens: a socket left by one that died is stale.
  std::string path = PathIn(folder, ".socket");
  sockaddr_un address;
  if (!SocketAddress(path, address)) return instance;
  ::unlink(path.c_str());
  int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) return instance;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0) {
    ::close(listener);
    return instance;
  }
  instance->listener_ = listener;
  instance->socketPath_ = path;
  return instance;
}

bool SingleInstance::AskToRaise(const std::string& folder) {
  sockaddr_un address;
  if (!SocketAddress(PathIn(folder, ".socket"), address)) return false;
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  constexpr char kRaise[] = "raise\n";
  bool sent = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::write(s, kRaise, sizeof kRaise - 1) == static_cast<ssize_t>(sizeof kRaise - 1);
  ::close(s);
  return sent;
}

SingleInstance::~SingleInstance() {
  // The socket goes while the lock is still held, so it never removes a successor's.
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(socketPath_.c_str());
  }
  // The lock file stays: removing it would let a newcomer lock a file the next one cannot see.
  if (lock_ >= 0) ::close(lock_);
}

bool SingleInstance::RaiseWanted() {
  bool wanted = false;
  while (listener_ >= 0) {
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    wanted = true;
    ::close(connection);
  }
  return wanted;
}

}  // namespace app
