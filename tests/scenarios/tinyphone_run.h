// Runs the tinyphone binary as a child process for the whole-app tests and reads back what it
// printed, plus the few file helpers those tests share.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tinyphone_test {

struct AppRun {
  int code = -1;    // exit code, -1 when it did not exit normally
  std::string out;  // standard output (the trace, unless --trace-file says otherwise)
  std::string err;  // standard error (the one-line reasons)
};

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command line, capturing what it printed.
inline AppRun RunCommand(const std::string& commandLine) {
  static std::atomic<int> runs{0};
  auto base = std::filesystem::temp_directory_path() /
              ("tp_run_" + std::to_string(::getpid()) + "_" + std::to_string(runs++));
  std::string out = base.string() + ".out", err = base.string() + ".err";
  std::string command = commandLine + " >" + out + " 2>" + err;
  AppRun run;
  int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

// `args` follow the binary's path on a shell command line.
inline AppRun RunTinyphone(const std::string& args) {
  return RunCommand(std::string(TINYPHONE_BINARY) + " " + args);
}

}  // namespace tinyphone_test
