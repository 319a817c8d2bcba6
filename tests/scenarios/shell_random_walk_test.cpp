// A seeded random walk of what a child can press on the shell (the two keys and the shell's
// buttons, closing the ad) for 10 minutes of app time: the run ends cleanly, and whenever input
// has paused for 1.5 s exactly one of home, menu and apps is shown.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;
constexpr int kPhoneReadyFrames = 8 * kFramesPerSecond;
constexpr int kWalkFrames = 10 * 60 * kFramesPerSecond;
constexpr int kPauseFrames = 90;  // 1.5 s without input

// Buttons that are not on screen, or lie under something else, ignore a tap, as under a
// finger; so the walk may name every control and the screen decides which ones work. The exit
// dialog's interstitial is the house ad (no network fills by default): its close button.
const std::vector<std::string> kPresses = {
    "key left",    "key right",   "tap btnMenu", "tap btnApps",
    "tap btnHome", "tap btnExit", "tap btnNo",   "tap /AdManager/internalAd/close",
};

struct Walk {
  std::string scenario;
  std::vector<int> checkpoints;  // frames after which input had paused for 1.5 s
};

Walk MakeWalk(unsigned seed) {
  std::mt19937 random(seed);
  Walk walk;
  std::ostringstream out;
  out << "frames " << kPhoneReadyFrames << "\n";
  int frame = kPhoneReadyFrames;
  const int end = kPhoneReadyFrames + kWalkFrames;
  while (frame < end) {
    out << kPresses[random() % kPresses.size()] << "\n";
    if (random() % 6 == 0) {
      out << "frames " << kPauseFrames << "\n";
      frame += kPauseFrames;
      walk.checkpoints.push_back(frame);
      // One frame without input, so the checkpoint's trace holds no press made after it.
      out << "frames 1\n";
      frame += 1;
    } else {
      int gap = 1 + static_cast<int>(random() % 40);
      out << "frames " << gap << "\n";
      frame += gap;
    }
  }
  walk.scenario = out.str();
  return walk;
}

// The screens' own active flags at each checkpoint, replayed from the trace's "active" lines.
std::vector<std::map<std::string, bool>> ScreensAt(const std::string& traceFile,
                                                   const std::vector<int>& checkpoints) {
  std::map<std::string, bool> shown = {{"home", true}, {"menu", false}, {"apps", false}};
  std::vector<std::map<std::string, bool>> states;
  std::ifstream in(traceFile);
  std::string line;
  size_t next = 0;
  while (std::getline(in, line) && next < checkpoints.size()) {
    std::istringstream fields(line);
    int frame = 0;
    std::string time, kind, object, value;
    fields >> frame >> time >> kind >> object >> value;
    while (next < checkpoints.size() && frame > checkpoints[next]) {
      states.push_back(shown);
      ++next;
    }
    if (kind == "active" && shown.contains(object)) shown[object] = value == "true";
  }
  while (states.size() < checkpoints.size()) states.push_back(shown);
  return states;
}

TEST(ShellRandomWalk, TenMinutesOfPressesEndWithExactlyOneShellScreen) {
  // TP_WALK_SEED replays another walk; a failure names its seed.
  const char* seedText = std::getenv("TP_WALK_SEED");
  const unsigned seed =
      seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20240305;
  Walk walk = MakeWalk(seed);
  fs::path dir = fs::temp_directory_path() / ("tp_walk_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "walk.scn") << walk.scenario;
  std::string command = std::string(TINYPHONE_BINARY) + " --headless --scenario " +
                        (dir / "walk.scn").string() + " --trace-file " +
                        (dir / "trace.txt").string() + " 2>" + (dir / "err.txt").string();
  int status = std::system(command.c_str());
  std::ifstream errIn(dir / "err.txt");
  std::stringstream err;
  err << errIn.rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "seed " << seed << ": " << err.str();
  ASSERT_GT(walk.checkpoints.size(), 100u);

  auto states = ScreensAt((dir / "trace.txt").string(), walk.checkpoints);
  for (size_t i = 0; i < states.size(); ++i) {
    int count = 0;
    std::string which;
    for (auto& [name, active] : states[i]) {
      if (!active) continue;
      ++count;
      which += name + " ";
    }
    EXPECT_EQ(count, 1) << "seed " << seed << ", frame " << walk.checkpoints[i] << ": " << which;
  }
  // Kept for a look when it failed, or when TP_WALK_KEEP is set.
  if (!::testing::Test::HasFailure() && !std::getenv("TP_WALK_KEEP")) fs::remove_all(dir);
}

}  // namespace
