// The preference store killed mid-write: a child process commits values in a tight loop and
// reports each one; after SIGKILL at a random moment the database must open, pass SQLite's own
// integrity check and hold the last value the writer reported (or the one it was reporting).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/device/sqlite_preferences.h"

namespace device {
namespace {

namespace fs = std::filesystem;

// Writes forever; after each committed pair of values, reports its number on the pipe.
[[noreturn]] void Writer(const fs::path& dir, int reportFd) {
  SqlitePreferences prefs(dir);
  for (int i = 1;; ++i) {
    bool ok = prefs.SetInt("Counter", i);
    ok = prefs.SetString("UserName", "child " + std::to_string(i) + " '); DROP TABLE x; --") && ok;
    if (!ok) ::_exit(3);
    if (::write(reportFd, &i, sizeof i) != sizeof i) ::_exit(4);
  }
}

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

TEST(PreferencesKill, TwentyKillsLoseNoReportedCommit) {
  fs::path dir = fs::temp_directory_path() / ("tp_kill_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayMs(5, 80);
  int lastSeen = 0;
  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      Writer(dir, fds[1]);
    }
    ::close(fds[1]);
    // The kill lands in the writing loop, not while the first run creates the file.
    int reported = 0, n = 0;
    ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    int delay = delayMs(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;
    while (::read(fds[0], &n, sizeof n) == sizeof n) reported = n;
    ::close(fds[0]);

    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) +
                 " ms, last reported " + std::to_string(reported));
    EXPECT_EQ(IntegrityCheck(dir / SqlitePreferences::kFileName), "ok");
    SqlitePreferences prefs(dir);  // opens (replaying the journal) without moving anything aside
    int stored = prefs.GetInt("Counter", -1);
    // The write after the last report may have committed just before the kill.
    EXPECT_TRUE(stored == reported || stored == reported + 1) << "stored " << stored;
    if (reported > 0) {
      EXPECT_EQ(prefs.GetString("UserName").rfind("child ", 0), 0u);
    }
    lastSeen = reported;
  }
  EXPECT_GT(lastSeen, 0) << "the writer never committed: the kill test tested nothing";
  for (auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
        << "moved aside: " << entry.path();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace device
