// One phone per user: the first window holds a lock in the runtime folder and listens on a
// socket beside it; a later start finds the lock taken, asks the first to come to the front, ends.
#pragma once

#include <memory>
#include <string>

namespace app {

class SingleInstance {
 public:
  // The folder of the lock: $XDG_RUNTIME_DIR, else the data folder.
  static std::string LockFolder(const std::string& dataDir);

  // Takes the lock in `folder`. nullptr when another process holds it; when the lock cannot be
  // made at all (a folder that cannot be written), an instance that holds nothing, so the
  // phone still starts.
  static std::unique_ptr<SingleInstance> Claim(const std::string& folder);
  // Asks the holder of the lock in `folder` to bring its window to the front; whether the
  // request reached it.
  static bool AskToRaise(const std::string& folder);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Whether a later start has asked since the last call; never blocks.
  bool RaiseWanted();

 private:
  struct Token {};

 public:
  explicit SingleInstance(Token) {}

 private:
  int lock_ = -1;
  int listener_ = -1;
  std::string socketPath_;
};

}  // namespace app
