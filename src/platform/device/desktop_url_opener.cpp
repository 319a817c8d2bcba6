#include "platform/device/desktop_url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <cerrno>
#include <cstring>
#include <string>

namespace device {

DesktopUrlOpener::DesktopUrlOpener(engine::Trace* trace, Logger log, std::string program)
    : UrlOpener(trace, std::move(log)), program_(std::move(program)) {}

// Openers still running are left to finish on their own (the browser they start outlives us
// anyway); those that have ended are collected.
DesktopUrlOpener::~DesktopUrlOpener() {
  Reap();
}

std::optional<std::string> DesktopUrlOpener::Launch(const std::string& url) {
  Reap();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener must not read the app's input (a terminal, or a scenario piped in).
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Nor keep the app's files open (the preference database, audio devices) in the browser it
  // starts, whatever a library forgot to mark close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  std::string program = program_;
  std::string argument = StoreWebPage(url).value_or(url);  // no app store on a desktop
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return "cannot start " + program_ + ": " + std::strerror(rc);
  children_.push_back({pid, url});
  return std::nullopt;
}

void DesktopUrlOpener::Reap() {
  std::erase_if(children_, [this](const Child& child) {
    int status = 0;
    pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) Collected(child, status);
    return done == child.pid || (done < 0 && errno == ECHILD);
  });
}

bool DesktopUrlOpener::Collected(const Child& child, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::string how = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                      : "was killed by signal " + std::to_string(WTERMSIG(status));
  Log("open URL '" + child.url + "' failed: " + program_ + " " + how);
  return false;
}

bool DesktopUrlOpener::WaitForAll() {
  bool allOk = true;
  for (const Child& child : children_) {
    int status = 0;
    pid_t done;
    do {
      done = ::waitpid(child.pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    allOk = (done == child.pid && Collected(child, status)) && allOk;
  }
  children_.clear();
  return allOk;
}

}  // namespace device
