// Resident memory of the whole app, headless, while it runs a scenario: the child's VmRSS is
// sampled every 20 ms once it is past start-up, and the last sample before it ends is the figure.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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
  long lastKb = 0;  // 0: the run failed or ended before it could be sampled
  long peakKb = 0;
};

// Runs TINYPHONE_BINARY headless on the scenario text (written to a file named `name` in the
// temporary folder, removed afterwards).
inline Resident SampleResident(const std::string& name, const std::string& scenario) {
  const auto file = std::filesystem::temp_directory_path() / name;
  std::ofstream(file) << scenario;
  const std::string path = file.string();
  const char* argv[] = {TINYPHONE_BINARY, "--headless", "--scenario", path.c_str(),
                        "--trace-file",   "/dev/null",  nullptr};
  Resident out;
  pid_t pid = 0;
  if (posix_spawn(&pid, TINYPHONE_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ)) {
    std::filesystem::remove(file);
    return out;
  }
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  rusage usage{};
  long last = 0;
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(500)) {
      if (long kb = ResidentKb(pid)) last = kb;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::filesystem::remove(file);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    out.lastKb = last;
    out.peakKb = usage.ru_maxrss;
  }
  return out;
}

}  // namespace bench_support
