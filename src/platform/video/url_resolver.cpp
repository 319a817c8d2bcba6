#include "platform/video/url_resolver.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string_view>
#include <thread>

namespace video {

namespace {
constexpr size_t kMaxOutput = 64 * 1024;
constexpr size_t kMaxUrl = 8192;
constexpr int kPollMs = 20;
constexpr size_t kMaxReason = 300;

// The last line of what the program writes to its error stream, printable and of bounded
// length whatever it writes: its own words for why it failed.
class LastLine {
 public:
  void Add(std::string_view text) {
    for (char c : text) {
      if (c == '\n' || c == '\r') {
        if (!current_.empty()) last_ = std::move(current_);
        current_.clear();
      } else if (current_.size() < kMaxReason) {
        auto u = static_cast<unsigned char>(c);
        current_ += u < 0x20 || u == 0x7f ? ' ' : c;
      }
    }
  }
  const std::string& line() {
    if (!current_.empty()) {
      last_ = std::move(current_);
      current_.clear();
    }
    return last_;
  }

 private:
  std::string current_;
  std::string last_;
};

}  // namespace

std::vector<std::string> UrlResolver::Arguments(const std::string& url, Quality quality) {
  int lines = quality == Quality::Standard ? 480 : quality == Quality::HD ? 720 : 1080;
  std::string h = std::to_string(lines);
  return {"--get-url", "--no-playlist", "--no-warnings", "--quiet", "-f",
          // `<=?` lets a format of unknown height through (a page's plain video tag has no
          // height); `best` is one file with picture and sound, then any file with a picture.
          "best[height<=?" + h + "]/best*[height<=?" + h + "][vcodec!=none]/best", "--", url};
}

bool UrlResolver::IsMediaUrl(const std::string& url) {
  if (url.size() > kMaxUrl) return false;
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  size_t scheme = url.find("://") + 3;
  if (scheme >= url.size()) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

std::optional<std::string> UrlResolver::Resolve(const std::string& url, Quality quality,
                                                const std::atomic<bool>& abort,
                                                std::string& error) const {
  std::vector<std::string> args = Arguments(url, quality);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("resolver: cannot make a pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    error = std::string("resolver: cannot make a pipe: ") + std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // A group of its own, so that what it starts in turn goes with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    error = "resolver: cannot run " + program + ": " + std::strerror(spawned);
    return std::nullopt;
  }

  std::string output;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(timeLimitSeconds));
  bool done = false, timedOut = false, exited = false, reasonOpen = true;
  LastLine reason;
  // Takes what waits on its error stream without blocking: it must not stall writing there.
  auto drainReason = [&] {
    pollfd p{err[0], POLLIN, 0};
    char buffer[4096];
    while (reasonOpen && poll(&p, 1, 0) > 0) {
      ssize_t n = read(err[0], buffer, sizeof buffer);
      if (n > 0)
        reason.Add(std::string_view(buffer, static_cast<size_t>(n)));
      else if (n == 0 || errno != EINTR)
        reasonOpen = false;
    }
  };
  // The answer is in once the output has closed and the program has ended; a program that
  // closes its output and goes on is waited for no longer than the time limit either.
  while (!done || !exited) {
    if (abort) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    if (done) {
      drainReason();
      siginfo_t info{};
      // Looked at, not reaped: while it is unreaped its group's number cannot be reused.
      exited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid;
      if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
      continue;
    }
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int ready = poll(p, reasonOpen ? 2 : 1, kPollMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[4096];
    if (reasonOpen && p[1].revents != 0) {
      ssize_t n = read(err[0], buffer, sizeof buffer);
      if (n > 0)
        reason.Add(std::string_view(buffer, static_cast<size_t>(n)));
      else if (n == 0 || errno != EINTR)
        reasonOpen = false;
    }
    if (p[0].revents == 0) continue;
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) {
      done = n == 0 || errno != EINTR;
      continue;
    }
    output.append(buffer, static_cast<size_t>(n));
    if (output.size() > kMaxOutput) break;
  }
  close(out[0]);
  drainReason();
  close(err[0]);
  // Whatever it left behind goes too; after SIGKILL the wait is short.
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (abort) {
    error = "resolver: stopped";
    return std::nullopt;
  }
  if (timedOut) {
    error = "resolver: " + program + " gave no answer within " +
            std::to_string(static_cast<int>(timeLimitSeconds)) + " s";
    return std::nullopt;
  }
  if (!done) {
    error = "resolver: " + program + " wrote too much";
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "resolver: " + program + " failed for this URL";
    if (!reason.line().empty()) error += ": " + reason.line();
    return std::nullopt;
  }
  std::string first = output.substr(0, output.find('\n'));
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ')) first.pop_back();
  if (!IsMediaUrl(first)) {
    error = first.empty() ? "resolver: " + program + " gave no URL"
                          : "resolver: " + program + " gave no http(s) URL";
    return std::nullopt;
  }
  return first;
}

}  // namespace video
