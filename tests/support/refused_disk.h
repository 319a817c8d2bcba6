// Test helper: a child process whose disk refuses writes (full, or a read-only folder) and
// then takes them again, for the stores that must not stop the app when it does.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace refused_disk {

namespace fs = std::filesystem;

// Runs `body` in a child process, whose limits and user are its own; returns what it found
// wrong (empty: every check held).
inline std::string InChild(const std::function<void(std::string& wrong)>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string wrong;
    body(wrong);
    if (::write(out[1], wrong.data(), wrong.size()) < 0) _exit(3);
    _exit(0);
  }
  ::close(out[1]);
  std::string wrong;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) wrong.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    wrong += " (the child ended with status " + std::to_string(status) + ")";
  return wrong;
}

using Log = std::vector<std::string>;

// InChild for a store that logs: `body` hands the store a logger that keeps its lines in
// `logged` (KeepIn); an exception, and every line logged, are added to what is found wrong.
inline std::string InChildLogged(const std::function<void(std::string& wrong, Log& logged)>& body) {
  return InChild([&](std::string& wrong) {
    Log logged;
    try {
      body(wrong, logged);
    } catch (const std::exception& e) {
      wrong += std::string(" threw: ") + e.what();
    }
    for (const auto& line : logged) wrong += "\n  log: " + line;
  });
}

inline std::function<void(std::string)> KeepIn(Log& logged) {
  return [&logged](std::string line) { logged.push_back(std::move(line)); };
}

// The two ways a phone's storage refuses writes, each undone while the store is open: the disk
// has room again, the folder is writable again. Root writes into any folder, so the read-only
// case drops to an ordinary user first.
struct Refusal {
  const char* name;
  std::function<void(const fs::path& folder)> refuse;
  std::function<void(const fs::path& folder)> allow;
};

inline const std::vector<Refusal>& Refusals() {
  // A file-size limit stands in for the disk: under 32 KB, what SQLite needs beside the file
  // to open it does not fit.
  static const std::vector<Refusal> refusals = {
      {"less than 32 KB free",
       [](const fs::path&) {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit limit{16 * 1024, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       [](const fs::path&) {
         rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       }},
      {"a read-only data folder",
       [](const fs::path& folder) {
         if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(4);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
       },
       [](const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all); }},
  };
  return refusals;
}

// A folder (and what it holds) that the unprivileged user of the read-only case owns.
inline void GiveAway(const fs::path& path) {
  if (::geteuid() != 0) return;
  for (const auto& entry : fs::recursive_directory_iterator(path))
    (void)::chown(entry.path().c_str(), 65534, 65534);
  (void)::chown(path.c_str(), 65534, 65534);
}

}  // namespace refused_disk

// Inside InChild's body: notes a check that did not hold.
#define CHILD_EXPECT(what)                             \
  do {                                                 \
    if (!(what)) wrong += std::string(" [" #what "]"); \
  } while (0)
