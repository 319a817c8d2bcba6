// The headless app from outside: exit codes, the trace, screenshots, and bad input (command
// line, scene files) ending with one clear line and exit code 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "../support/refused_disk.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

// A small scene of the runner's own, so these tests do not follow the shipped scenes.
const std::string kFixture =
    std::string(" --assets ") + TINYPHONE_SOURCE_DIR + "/tests/scenarios/data/foundation";

using tinyphone_test::AppRun;

AppRun Tinyphone(const std::string& args) {
  return tinyphone_test::RunTinyphone(args);
}

// Gives a test a folder named after the process id. The path is the same for each test in the
// process, which works because they run in turn and TearDown empties it, after a failed ASSERT
// too.
class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tp_headless_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes the text to s.scn and returns its path. The name is fixed, so a later call overwrites
  // the earlier scenario: run the app on one before writing the next. The stream is closed before
  // the path is returned.
  std::string Scenario(const std::string& text) {
    auto path = dir_ / "s.scn";
    std::ofstream(path) << text;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(HeadlessRun, PassingScenarioPrintsTheTraceAndWritesScreenshots) {
  // The last two checks pass together only if no-trace does not count the line that the check
  // before it already matched.
  auto file = Scenario(
      "wait 0.5\n"
      "tap /Boot/Star\n"
      "expect flag /Boot/Star Pop true\n"
      "expect trace \"flag Star Pop true\"\n"
      "expect no-trace \"flag Star Pop\"\n"
      "screenshot shot.png\n");
  auto run =
      Tinyphone("--scenario " + file + " --screenshots " + (dir_ / "shots").string() + kFixture);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("0 0.000 scene 0 loading\n"), std::string::npos) << run.out;
  // A trace line starts with the frame number and the time in seconds: 0.5 s of waiting is 30
  // frames at 60 a second.
  EXPECT_NE(run.out.find("30 0.500 flag Star Pop true\n"), std::string::npos) << run.out;
  // A missing file makes file_size throw, which fails the test as well; the lower bound rules out
  // an empty image.
  EXPECT_TRUE(fs::file_size(dir_ / "shots/shot.png") > 1000);
}

TEST_F(HeadlessRun, ExitCodesForFailedChecksAndUnrunnableCommands) {
  struct Case {
    std::string scenario;
    int code;
    std::string err;  // expected in stderr after "FILE:LINE: "
  };
  std::vector<Case> cases = {
      {"wait 0.1\nexpect active /Boot/Star false\n", 1,
       ":2: expected active /Boot/Star false, found true"},
      {"expect text /Boot/Title \"Hello\"\n", 1,
       ":1: expected text /Boot/Title \"Hello\", found \"Tinyphone\""},
      {"expect trace \"scene 1 loaded\"\n", 1, ":1: expected a trace line with \"scene 1 loaded\""},
      {"expect active nothing true\n", 1,
       ":1: expected active nothing, found no object named 'nothing'"},
      {"tap /Boot/Title\n", 2, ":1: tap: '/Boot/Title' is not a button"},
      {"wait 1\nbounce\n", 2, ":2: unknown command 'bounce'"},
      {"call Animator.SetBool Pop maybe\n", 2,
       ":1: call Animator.SetBool: argument 2: expected true or false"},
  };
  for (auto& c : cases) {
    auto file = Scenario(c.scenario);
    auto run = Tinyphone("--scenario " + file + kFixture);
    EXPECT_EQ(run.code, c.code) << c.scenario << run.err;
    EXPECT_NE(run.err.find(file + c.err), std::string::npos) << c.scenario << "\n" << run.err;
  }
}

TEST_F(HeadlessRun, ErrorsEscapeControlBytesAndCutLongArguments) {
  // The first case holds a raw ESC byte that starts the terminal's clear-screen sequence; printed
  // as it is, it would act on the terminal of whoever reads the error.
  const std::string cases[] = {
      "jump\x1b[2J\n",
      // NOLINTNEXTLINE(bugprone-string-constructor): a ten-megabyte argument on purpose
      "expect text /Boot/Title \"" + std::string(10'000'000, 'x') + "\"\n",
  };
  for (const auto& scenario : cases) {
    auto run = Tinyphone("--scenario " + Scenario(scenario) + kFixture);
    EXPECT_NE(run.code, 0);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    // The limit covers the whole error output, file path included, so the ten million characters
    // must have been cut.
    EXPECT_LT(run.err.size(), 1000u);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// Compares the full standard output of two runs with the same seed, so a frame number, time or
// order of events that varies between runs fails here.
TEST_F(HeadlessRun, RunsAreDeterministic) {
  auto file = Scenario("wait 0.5\ntap /Boot/Star\nwait 0.5\n");
  auto first = Tinyphone("--scenario " + file + " --seed 7" + kFixture);
  auto second = Tinyphone("--scenario " + file + " --seed 7" + kFixture);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.out, second.out);
}

TEST_F(HeadlessRun, BadCommandLinesAndScenesEndWithOneLineAndCode2) {
  // A scene folder whose boot scene names a sprite that is not there.
  fs::create_directories(dir_ / "assets/scenes");
  // The sprite sits in the first component of the first object, which is the path
  // /objects/0/components/0/sprite that the last case expects in the error.
  std::ofstream(dir_ / "assets/scenes/boot.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": "sprites/none.png"}]}]})";
  std::ofstream(dir_ / "assets/scenes/ads.json") << R"({"objects": []})";
  // Has a name of its own because the table below also calls Scenario(), and its s.scn must still
  // hold the short wait when the cases run.
  std::ofstream(dir_ / "bad.scn") << "wait 1\nfrobnicate\n";
  struct Case {
    std::string args;
    std::string err;
  };
  // Several values sit just past a limit: 1e999 overflows a double, 18446744073709551616 is 2^64,
  // one more than 64 unsigned bits hold, and the IPv6 address has nine groups where eight is the
  // most. No folder can be made below /dev/null, and writes to /dev/full fail as on a full disk.
  std::vector<Case> cases = {
      {"--step zero", "--step: 'zero' is not a number"},
      {"--step 5", "--step"},
      {"--step nan", "--step"},
      {"--step abc", "--step: 'abc' is not a number"},
      {"--step 1e999", "--step: expected seconds"},
      {"--seed -1", "--seed"},
      {"--seed 18446744073709551616", "--seed"},
      {"--headless --probe-url ''", "--probe-url: empty"},
      {"--headless --data-dir ''", "--data-dir: empty"},
      {"--headless --probe-url 'http://[1:2:3:4:5:6:7:8:9]/'", "malformed IPv6"},
      {"--sim sky", "--sim: unknown kind 'sky'"},
      {"--scenario /no/such/file.scn", "--scenario"},
      {"--bogus", "bogus"},
      {"--headless --data-dir /dev/null/tinyphone", "data folder"},
      {"--scenario " + Scenario("wait 0.1\n") + " --trace-file /dev/full" + kFixture,
       "--trace-file: cannot write /dev/full"},
      {"--scenario " + (dir_ / "bad.scn").string() + kFixture, "bad.scn:2: unknown command"},
      {"--headless --assets " + (dir_ / "assets").string(),
       "boot.json: /objects/0/components/0/sprite: cannot read asset 'sprites/none.png'"},
  };
  for (auto& c : cases) {
    auto run = Tinyphone(c.args);
    EXPECT_EQ(run.code, 2) << c.args;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.args << "\n" << run.err;
    EXPECT_TRUE(run.err.starts_with("tinyphone: ")) << c.args << "\n" << run.err;
  }
  EXPECT_EQ(Tinyphone("--version").code, 0);
  EXPECT_EQ(Tinyphone("--help").code, 0);
}

// A run stopped from outside (a CI job's timeout, a closed terminal) keeps its trace: every line
// written before the stop is in the file, whole, and the run says why it ended.
TEST_F(HeadlessRun, SigtermEndsTheRunWithItsTraceWritten) {
  const std::string start =
      "wait 0.5\n"
      "tap /Boot/Star\n"
      "wait 0.5\n"
      "screenshot reached.png\n";
  auto reference = dir_ / "reference.trace";
  auto shots = dir_ / "shots";
  AppRun whole = Tinyphone("--scenario " + Scenario(start) + " --trace-file " + reference.string() +
                           " --screenshots " + shots.string() + kFixture);
  ASSERT_EQ(whole.code, 0) << whole.err;
  std::string before = tinyphone_test::ReadFile(reference);
  ASSERT_FALSE(before.empty());
  // The second run writes the same file name. Left in place, the old picture would end the polling
  // below before that run had got anywhere.
  fs::remove(shots / "reached.png");

  auto trace = dir_ / "stopped.trace";
  auto err = dir_ / "stopped.err";
  std::string file = Scenario(start + "wait 100000\n");
  std::vector<std::string> args = {
      TINYPHONE_BINARY,
      "--scenario",
      file,
      "--trace-file",
      trace.string(),
      "--screenshots",
      shots.string(),
      "--assets",
      std::string(TINYPHONE_SOURCE_DIR) + "/tests/scenarios/data/foundation"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the process is
  // spawned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // Spawned directly because the test needs the process id to send the signal.
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The screenshot marks the moment the lines of the start have all been written.
  for (int i = 0; i < 6000 && !fs::exists(shots / "reached.png"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(shots / "reached.png"));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  // The app has to handle the signal and exit by itself with 128 + 15 = 143, the code shells
  // report for SIGTERM; a process killed by the signal would fail the check above.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

  std::string after = tinyphone_test::ReadFile(trace);
  // The stopped trace may go on past the reference but must begin with the same bytes; a shorter
  // one fails too.
  EXPECT_EQ(after.substr(0, before.size()), before);
  ASSERT_FALSE(after.empty());
  // A final newline shows that the last line was not cut halfway.
  EXPECT_EQ(after.back(), '\n');
  EXPECT_NE(tinyphone_test::ReadFile(err).find(file + ":5: stopped by SIGTERM"), std::string::npos)
      << tinyphone_test::ReadFile(err);
}

// A child's phone starts on a disk that takes no writes, and says once why nothing is kept.
TEST_F(HeadlessRun, ADiskThatTakesNoWritesDoesNotStopTheStart) {
  for (const auto& refusal : refused_disk::Refusals()) {
    // Adds the refusal's name to failures reported inside this round of the loop.
    SCOPED_TRACE(refusal.name);
    fs::path home = dir_ / refusal.name;
    fs::create_directories(home / "data");
    std::string file = Scenario("wait 0.5\ntap /Boot/Star\nexpect trace \"flag Star Pop true\"\n");
    refused_disk::GiveAway(dir_);
    fs::path out = dir_ / "out.trace";
    std::string wrong = refused_disk::InChild([&](std::string& wrong) {
      // Opened before the refusal takes effect, so the app's output has a file to go to whatever
      // happens to the disk.
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      refusal.refuse(home / "data");
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      // Named strings keep the pointers handed to execl valid until the call.
      std::string data = (home / "data").string();
      std::string assets = std::string(TINYPHONE_SOURCE_DIR) + "/tests/scenarios/data/foundation";
      ::execl(TINYPHONE_BINARY, TINYPHONE_BINARY, "--scenario", file.c_str(), "--data-dir",
              data.c_str(), "--assets", assets.c_str(), static_cast<char*>(nullptr));
      // execl returns only when it fails, so this text reaches the parent only if the app never
      // started.
      wrong += "cannot run the app";
    });
    std::string trace = tinyphone_test::ReadFile(out);
    EXPECT_EQ(wrong, "") << trace;
    size_t held = trace.find("log preference store '" + (home / "data").string());
    EXPECT_NE(held, std::string::npos) << trace;
    // The first match after the store's line is also the last in the trace, so the message is not
    // repeated.
    EXPECT_EQ(trace.find("changes are kept in memory", held + 1),
              trace.rfind("changes are kept in memory"))
        << trace;
  }
}

}  // namespace
