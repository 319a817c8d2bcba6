// What benchmarks that measure other programs add to the virtual display's helpers: the CPU a
// process has used, a display for one measurement, and a peer program's CPU per second.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>  // environ, sysconf

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "virtual_display.h"

namespace bench_support {

// Clock ticks of CPU the process has used, its threads included.
inline long long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::stringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return utime + stime;
}

// The display one measurement runs on: its number, or -1 with the benchmark skipped and why.
inline int StartDisplayFor(benchmark::State& state, pid_t& pid) {
  std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    state.SkipWithError("skipped: Xvfb is not installed (scripts/install-deps installs it)");
    return -1;
  }
  int number = StartDisplay(xvfb, "720x1280x24", pid);
  if (number < 0) {
    Stop(pid);
    state.SkipWithError("cannot start Xvfb");
  }
  return number;
}

// A display as above that this process draws on too: the peers' "DISPLAY=:N", or empty with
// the benchmark skipped.
inline std::string UseDisplayFor(benchmark::State& state, pid_t& pid) {
  int number = StartDisplayFor(state, pid);
  if (number < 0) return {};
  const std::string display = ":" + std::to_string(number);
  ::setenv("DISPLAY", display.c_str(), 1);
  return "DISPLAY=" + display;
}

// The CPU seconds this process has used, all its threads included.
inline double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// This process's CPU per second of `run` (which runs its frames for the seconds it is given):
// run for `settle` seconds, then measured over `measure`, as PeerCpuPerSecond measures a peer.
inline double OwnCpuPerSecond(const std::function<void(double)>& run, double settle,
                              double measure) {
  run(settle);
  const double before = OwnCpuSeconds();
  run(measure);
  return (OwnCpuSeconds() - before) / measure;
}

// The command line as one would type it, for a benchmark's output.
inline std::string CommandLine(const std::vector<std::string>& args,
                               const std::vector<std::string>& env = {}) {
  std::string line;
  for (const std::string& e : env) line += e + " ";
  for (const std::string& a : args) line += (line.empty() || line.back() == ' ' ? "" : " ") + a;
  return line;
}

// A program's CPU per second of wall time: started, left `settle` seconds, measured for
// `seconds`, stopped. Negative when it cannot be started or ends meanwhile.
inline double PeerCpuPerSecond(const std::vector<std::string>& args,
                               const std::vector<std::string>& env, double settle, double seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = Spawn(args, env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (pid <= 0) return -1;
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  long long before = CpuTicks(pid);
  auto from = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  long long after = CpuTicks(pid);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  bool alive = ::waitpid(pid, nullptr, WNOHANG) == 0;
  Stop(pid);
  if (!alive || before < 0 || after < 0) return -1;
  return static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / wall;
}

}  // namespace bench_support
