// What benchmarks that run other programs share: finding and starting a program, stopping it,
// the CPU a process has used, and a virtual display (Xvfb) to run windows on.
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench_support {

inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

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

// Starts Xvfb on a free display; its number, or -1.
inline int StartDisplay(const std::string& xvfb, pid_t& pid) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "720x1280x24",
               "-nolisten", "tcp"},
              {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string number;
  char ch = 0;
  while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
  ::close(fds[0]);
  if (pid <= 0 || number.empty()) return -1;
  return std::stoi(number);
}

// The display one measurement runs on: its number, or -1 with the benchmark skipped and why.
inline int StartDisplayFor(benchmark::State& state, pid_t& pid) {
  std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    state.SkipWithError("skipped: Xvfb is not installed (scripts/install-deps installs it)");
    return -1;
  }
  int number = StartDisplay(xvfb, pid);
  if (number < 0) {
    Stop(pid);
    state.SkipWithError("cannot start Xvfb");
  }
  return number;
}

// The CPU seconds this process has used, all its threads included.
inline double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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
