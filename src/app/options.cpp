#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/service_kinds.h"
#include "platform/engine/printable.h"

namespace app {

const std::set<std::string>& SimulatedKinds() {
  static const std::set<std::string> kinds = [] {
    std::set<std::string> names;
    for (const ServiceKind& kind : ServiceKinds()) names.emplace(kind.name);
    return names;
  }();
  return kinds;
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/tinyphone";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/tinyphone";
  }
  return ".tinyphone";
}

std::string DefaultAssetsDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: PREFIX/bin/tinyphone with PREFIX/share/tinyphone; in a build folder the
    // build links its assets folder beside the binary.
    for (const fs::path& dir :
         {exe.parent_path() / "../share/tinyphone", exe.parent_path() / "assets"}) {
      if (fs::is_regular_file(dir / "scenes/boot.json", ec))
        return fs::weakly_canonical(dir, ec).string();
    }
  }
  return TINYPHONE_ASSETS;
}

std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{"Tinyphone: a pretend smartphone for small children.", "tinyphone"};
  cli.set_version_flag("--version", std::string("tinyphone ") + TINYPHONE_VERSION);
  cli.add_flag("--headless", o.headless, "run without a window, on a fixed-step clock");
  cli.add_option("--scenario", o.scenario, "play this scenario file (implies --headless)")
      ->check(CLI::ExistingFile);
  cli.add_option("--screenshots", o.screenshots, "folder that `screenshot` commands write to");
  cli.add_flag("--trace", o.trace, "print the trace of observable events");
  cli.add_option("--trace-file", o.traceFile, "write the trace to this file instead");
  std::string step;
  cli.add_option("--step", step, "seconds per frame of the headless clock (0.0001 to 1)");
  cli.add_option("--data-dir", o.dataDir, "folder for preferences and keys");
  cli.add_option("--assets", o.assets, "folder of scenes, sprites and sounds")
      ->check(CLI::ExistingDirectory);
  cli.add_flag("--fullscreen", o.fullscreen, "kiosk mode: fullscreen, closing does not quit");
  std::string sim;
  cli.add_option("--sim", sim,
                 "comma-separated kinds to simulate in the window: net, audio, "
                 "permission, battery, clock, ads, camera, mic, gallery, url, all");
  cli.add_flag("--test-ads", o.testAds,
               "window: show the ad networks' test ads (by default no network fills here)");
  std::string seed;
  cli.add_option("--seed", seed, "seed of the app's random numbers (0 to 2^64-1)");
  cli.add_option("--audio-out", o.audioOut, "headless: write what was heard to this WAV file");
  cli.add_option("--probe-url", o.probeUrl, "connectivity probe endpoint (http://host/path)");
  cli.add_option("--culture", o.culture, "culture for dates, times and numbers, e.g. de-DE");
  cli.add_option("--frame-stats", o.frameStats,
                 "window: keep the counts of frames drawn and presented in this file");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "tinyphone: " << e.what() << " (see --help)\n";
    return 2;
  }
  std::stringstream kinds(sim);
  for (std::string kind; std::getline(kinds, kind, ',');) {
    if (kind.empty()) continue;
    if (kind == "all") {
      o.sim = SimulatedKinds();
    } else if (!SimulatedKinds().contains(kind)) {
      std::cerr << "tinyphone: --sim: unknown kind '" << kind << "' (see --help)\n";
      return 2;
    } else {
      o.sim.insert(kind);
    }
  }
  // Read here rather than by the library, which calls a word out of range and lets NaN through.
  if (cli.count("--step")) {
    auto [end, ec] = std::from_chars(step.data(), step.data() + step.size(), o.step);
    if (step.empty() || ec == std::errc::invalid_argument || end != step.data() + step.size()) {
      std::cerr << "tinyphone: --step: '" << engine::Printable(step)
                << "' is not a number (seconds per frame, see --help)\n";
      return 2;
    }
    if (ec == std::errc::result_out_of_range || !(o.step >= 1e-4 && o.step <= 1.0)) {
      std::cerr << "tinyphone: --step: expected seconds from 0.0001 to 1 (see --help)\n";
      return 2;
    }
  }
  if (cli.count("--seed")) {
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
    if (seed.empty() || ec != std::errc() || end != seed.data() + seed.size()) {
      std::cerr << "tinyphone: --seed: expected a whole number from 0 to 2^64-1 (see --help)\n";
      return 2;
    }
  }
  for (const char* name : {"--probe-url", "--data-dir"}) {
    if (cli.count(name) && cli.get_option(name)->as<std::string>().empty()) {
      std::cerr << "tinyphone: " << name << ": empty (leave the option out for the default)\n";
      return 2;
    }
  }
  if (cli.count("--assets") == 0) o.assets = DefaultAssetsDir();
  if (!o.scenario.empty()) o.headless = true;
  // Headless runs without a data folder keep their store in memory.
  if (o.dataDir.empty() && !o.headless) o.dataDir = DefaultDataDir();
  return std::nullopt;
}

}  // namespace app
