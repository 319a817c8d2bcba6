// The command line of tinyphone: what to run (window, headless, a scenario) and with which
// backends, folders and clock.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string scenario;     // empty: none
  std::string screenshots;  // folder for `screenshot` commands
  bool trace = false;
  std::string traceFile;
  double step = 1.0 / 60;
  std::string dataDir;                    // empty: the user's XDG data folder (headless: in memory)
  bool ownDataDir = false;                // --data-dir was given
  std::string assets = TINYPHONE_ASSETS;  // the command line finds the installed ones
  bool fullscreen = false;
  std::set<std::string> sim;  // kinds whose simulated service the window uses
  bool testAds = false;       // window: the ad networks' test ads instead of none
  uint64_t seed = 1;
  std::string audioOut;    // headless: write the mix as WAV here
  std::string probeUrl;    // empty: the boot scene's setting
  std::string culture;     // empty: the environment's locale
  std::string frameStats;  // window: frame counts for benchmarks go here
};

// The kinds of platform service that have a simulated stand-in.
const std::set<std::string>& SimulatedKinds();

// Parses argv. Returns an exit code when the process should end at once (--help, --version:
// 0; a bad value: 2, with the message already printed).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

// The folder of scenes, sprites and sounds: under the install prefix (PREFIX/share/tinyphone
// beside PREFIX/bin), else beside the binary (a build folder), else the source tree's.
std::string DefaultAssetsDir();

// The app's icon for the window (128 px): installed beside the assets' folder, or in the source
// tree's data/; empty when neither is there.
std::string AppIconPath(const std::string& assetsDir);

// The user's data folder for tinyphone ($XDG_DATA_HOME/tinyphone, else ~/.local/share/...).
std::string DefaultDataDir();

}  // namespace app
