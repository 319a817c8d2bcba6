// A seeded random walk of what a child can press on every screen (the two keys, each screen's
// buttons, closing the ad) and of what the camera, speech and video services report, for 10
// minutes of app time: the run ends cleanly, and whenever input has paused for 1.5 s exactly
// one shell or app screen is shown.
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
// finger; so the walk may name every control and the screen decides which ones work. The
// interstitials are the house ad (no network fills by default): its close button. The services
// report their moments whether or not a screen is listening.
struct Press {
  const char* command;
  int weight;  // how often, against the others: a finger finds the keys more than a corner
};
const std::vector<Press> kPresses = {
    {"key left", 8},
    {"key right", 8},
    {"tap btnMenu", 3},
    {"tap btnApps", 3},
    {"tap btnHome", 2},
    // The exit dialog holds the walk until its no and its ad's close are both hit.
    {"tap btnExit", 1},
    {"tap btnNo", 8},
    {"tap /AdManager/internalAd/close", 6},
    {"tap /Phone/Screen/apps/Grid/Camera", 4},
    {"tap /Phone/Screen/apps/Grid/Speech", 4},
    {"tap /Phone/Screen/apps/Grid/Video", 4},
    {"tap /Phone/Screen/apps/Grid/Games", 4},
    {"tap /Phone/Screen/apps/Grid/Music", 4},
    {"tap /Phone/Screen/apps/Grid/Settings", 4},
    {"tap /Phone/Screen/webcam/Shutter", 2},
    {"speech begin", 1},
    {"speech end", 1},
    {"speech played", 1},
    {"tap btnCloseVideo", 1},
    {"tap /Phone/Screen/panelVideoSelect/ytScrollSnap/Pages/Page1", 2},
    {"tap /Phone/Screen/panelVideoSelect/ytScrollSnap/Pages/Page4", 1},
    {"tap btnPause", 1},
    {"tap btnResume", 1},
    {"tap btnRetry", 1},
    {"video started", 2},
    {"video paused", 1},
    {"video finished", 1},
    {"tap /Phone/Screen/panelGame/Close", 1},
    {"tap /Phone/Screen/panelGame/gameScroller/pages/Game1/Play", 1},
    {"tap /Phone/Screen/panelGame/gameScroller/pages/Game2/Play", 1},
    {"tap /Phone/Screen/panelMusicPlayer/Close", 1},
    {"tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/Track1", 1},
    {"tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/Track4", 1},
    {"tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/Previous", 1},
    {"tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/PlayPauseImage", 1},
    {"tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/Next", 1},
    {"tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/RepeatImage", 1},
    {"tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/MuteImage", 1},
    {"tap btnScreenLock", 1},
    {"tap btnCameraCheck", 1},
    {"tap btnMicCheck", 1},
    {"tap btnStorageCheck", 1},
};

// Picked by hand rather than by a library distribution, whose results differ between
// standard libraries: a seed names the same walk everywhere.
const char* PickPress(std::mt19937& random) {
  int total = 0;
  for (const auto& press : kPresses) total += press.weight;
  int pick = static_cast<int>(random() % static_cast<unsigned>(total));
  for (const auto& press : kPresses) {
    if (pick < press.weight) return press.command;
    pick -= press.weight;
  }
  return kPresses.back().command;
}

// The screens a child can be on; the exit dialog and the ads lie over one of them.
const std::vector<std::string> kScreens = {
    "home",
    "menu",
    "apps",
    "webcam",
    "panelSpeechRepeater",
    "panelGame",
    "panelSetting",
    "panelMusicPlayer",
    "panelVideoSelect",
    "panelVideoScreen",
};

struct Walk {
  std::string scenario;
  std::vector<int> checkpoints;  // frames after which input had paused for 1.5 s
};

Walk MakeWalk(unsigned seed) {
  std::mt19937 random(seed);
  Walk walk;
  std::ostringstream out;
  // Two cameras, so the right key has one to switch to.
  out << "camera Back 640x480\ncamera Front front\n";
  out << "frames " << kPhoneReadyFrames << "\n";
  // The speech repeater comes to life with its screen's first opening, and its reports need
  // one to reach: the walk opens that screen once, as a child would, and starts on the grid.
  const std::string opening =
      "call MainMenuController.ShowMenu\nframes 66\ncall MainMenuController.ShowApps\n"
      "frames 66\ntap /Phone/Screen/apps/Grid/Speech\nframes 6\nad close\nframes 66\n"
      "key left\nframes 90\n";
  out << opening;
  int frame = kPhoneReadyFrames + 66 + 66 + 6 + 66 + 90;
  const int end = frame + kWalkFrames;
  while (frame < end) {
    out << PickPress(random) << "\n";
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
  std::map<std::string, bool> shown;
  for (const auto& screen : kScreens) shown[screen] = screen == "home";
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

TEST(ShellRandomWalk, TenMinutesOfPressesOnEveryScreenLeaveExactlyOneScreenShown) {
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
