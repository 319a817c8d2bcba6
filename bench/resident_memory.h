// Resident memory of the whole app, headless, while it runs a scenario: the child's VmRSS is
// sampled every 10 ms, and the figure is the median of the samples taken while the scenario's
// clock is inside a window (on the home screen, on an open app), never during start or teardown.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>  // environ

#include <algorithm>
#include <chrono>
#include <cstdlib>  // posix_openpt
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench_support {

inline long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

struct Resident {
  long medianKb = 0;  // 0: the run failed or ended before a sample fell inside the window
  long peakKb = 0;
  size_t samples = 0;  // inside the window
};

// The app's clock as its trace reports it, read as the lines arrive: each line is
// "FRAME SECONDS KIND DETAIL". The trace goes to a terminal, so the app writes each line out at
// once (to a file or a pipe it would hold them in its buffer until the end).
class TraceClock {
 public:
  // The child's standard output; -1 when no terminal could be had.
  int OpenTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return -1;
    int child = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (child >= 0 && tcgetattr(child, &raw) == 0) {
      cfmakeraw(&raw);
      tcsetattr(child, TCSANOW, &raw);
    }
    return child;
  }
  ~TraceClock() {
    if (master_ >= 0) ::close(master_);
  }
  // Reads what has arrived, waiting at most `waitMs` for it.
  void Read(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLIN)) return;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    pending_.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
      size_t space = pending_.find(' ');
      if (space < end)
        seconds_ = std::max(seconds_, std::strtod(pending_.c_str() + space, nullptr));
    }
  }
  double seconds() const { return seconds_; }

 private:
  int master_ = -1;
  std::string pending_;
  double seconds_ = -1;
};

// Runs TINYPHONE_BINARY headless on the scenario text (written to a file named `name` in the
// temporary folder, removed afterwards); samples count from the first trace line at or after
// `fromSeconds` of app time until the first at or after `untilSeconds`, which should lie before
// the scenario's end (lines come at least every 30 s of app time: the connectivity checks).
// `extra`: more of tinyphone's options (--screenshots DIR for a run that draws).
inline Resident SampleResident(const std::string& name, const std::string& scenario,
                               double fromSeconds, double untilSeconds,
                               const std::vector<std::string>& extra = {}) {
  const auto file = std::filesystem::temp_directory_path() / name;
  std::ofstream(file) << scenario;
  const std::string path = file.string();
  std::vector<const char*> argv = {TINYPHONE_BINARY, "--headless", "--scenario", path.c_str()};
  for (const std::string& option : extra) argv.push_back(option.c_str());
  argv.push_back(nullptr);
  Resident out;
  TraceClock clock;
  int terminal = clock.OpenTerminal();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (terminal >= 0) posix_spawn_file_actions_adddup2(&actions, terminal, STDOUT_FILENO);
  pid_t pid = 0;
  bool spawned = terminal >= 0 && posix_spawn(&pid, TINYPHONE_BINARY, &actions, nullptr,
                                              const_cast<char**>(argv.data()), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (terminal >= 0) ::close(terminal);
  if (!spawned) {
    std::filesystem::remove(file);
    return out;
  }
  int status = 0;
  rusage usage{};
  std::vector<long> samples;
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    while (std::chrono::steady_clock::now() < next) clock.Read(2);
    if (clock.seconds() >= fromSeconds && clock.seconds() < untilSeconds) {
      if (long kb = ResidentKb(pid)) samples.push_back(kb);
    }
  }
  std::filesystem::remove(file);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !samples.empty()) {
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    out.medianKb = samples[samples.size() / 2];
    out.peakKb = usage.ru_maxrss;
    out.samples = samples.size();
  }
  return out;
}

}  // namespace bench_support
