// Opens addresses with the desktop's own handler (xdg-open), started directly with an argument
// vector: the address is one argument and never passes through a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/device/url_opener.h"

namespace device {

class DesktopUrlOpener final : public UrlOpener {
 public:
  // `program` is looked up on PATH unless it holds a slash (tests pass a script of their own).
  explicit DesktopUrlOpener(engine::Trace* trace = nullptr, Logger log = {},
                            std::string program = "xdg-open");
  ~DesktopUrlOpener() override;

  // Collects the exit of every opener started so far, waiting for it; true when all of them
  // exited with status 0. The app never needs this: tests do.
  bool WaitForAll();

  // Openers that end with a failure (as a program that could not be started does on C
  // libraries that report it only through the exit status) are logged when collected.

 protected:
  std::optional<std::string> Launch(const std::string& url) override;

 private:
  struct Child {
    pid_t pid;
    std::string url;
  };
  // Collects openers that have ended, so none lingers as a zombie.
  void Reap();
  // Logs a failed exit; true when the status means success.
  bool Collected(const Child& child, int status);

  std::string program_;
  std::vector<Child> children_;
};

}  // namespace device
