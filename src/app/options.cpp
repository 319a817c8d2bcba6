/*
 * Turns the command line into an Options and finds the folders and icon used when none are named.
 * ParseCommandLine lets the library fill the fields bound to it, then reads the kinds, step and
 * seed by hand from plain strings, and last settles what depends on several options at once. That
 * order matters: the audio check needs the finished set of simulated kinds and the final headless
 * flag. A bad value ends in a message on stderr and exit code 2, before any window or store is
 * opened.
 */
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

// Built once, on the first call, from the service table, so the kinds --sim accepts, its help text
// and "all" cannot drift apart from the services that exist.
const std::set<std::string>& SimulatedKinds() {
  static const std::set<std::string> kinds = [] {
    std::set<std::string> names;
    for (const ServiceKind& kind : ServiceKinds()) names.emplace(kind.name);
    return names;
  }();
  return kinds;
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// "/tinyphone" at the root of the disk. With neither variable the folder is relative to wherever
// the app was started.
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
  // On Linux this link names the running binary itself, so the search does not depend on the
  // current folder or on PATH. If it cannot be read, the path built into the binary is used.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: PREFIX/bin/tinyphone with PREFIX/share/tinyphone; in a build folder the
    // build links its assets folder beside the binary.
    for (const fs::path& dir :
         {exe.parent_path() / "../share/tinyphone", exe.parent_path() / "assets"}) {
      // The boot scene is the proof that a folder really holds the assets; a folder that merely
      // exists is passed over. The error code overload makes a missing path count as "no" instead
      // of throwing.
      if (fs::is_regular_file(dir / "scenes/boot.json", ec))
        return fs::weakly_canonical(dir, ec).string();
    }
  }
  return TINYPHONE_ASSETS;
}

// Looks beside the assets folder, not in it: PREFIX/share/tinyphone leads to PREFIX/share/icons,
// and the source tree's assets to data/icons next to them. The path is made canonical first, so
// links and ".." do not lead to the wrong parent.
std::string AppIconPath(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  const fs::path icon = "hicolor/128x128/apps/org.tinyphone.Tinyphone.png";
  std::error_code ec;
  fs::path parent = fs::weakly_canonical(assetsDir, ec).parent_path();
  for (const fs::path& dir : {parent / "icons", parent / "data/icons"}) {
    if (fs::is_regular_file(dir / icon, ec)) return (dir / icon).string();
  }
  return {};
}

std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{
      "Tinyphone: a pretend smartphone for small children. It opens a window; without "
      "a display, run it with --headless.",
      "tinyphone"};
  cli.set_version_flag("--version", std::string("tinyphone ") + TINYPHONE_VERSION);
  // Grouped by where they work, so nobody looks for --step's effect in the window.
  const std::string both = "Window and headless", window = "Window only",
                    headless = "Headless only (--headless, --scenario)";
  cli.add_flag("--headless", o.headless, "run without a window, on a fixed-step clock")
      ->group(headless);
  cli.add_option("--scenario", o.scenario, "play this scenario file (implies --headless)")
      ->check(CLI::ExistingFile)
      ->group(headless);
  cli.add_option("--screenshots", o.screenshots,
                 "folder for screenshots: the scenario's `screenshot` commands; F12 in the window")
      ->group(both);
  cli.add_flag("--trace", o.trace, "print the trace of observable events")->group(both);
  cli.add_option("--trace-file", o.traceFile, "write the trace to this file instead")->group(both);
  // Taken as text and converted after the parse; o.step keeps its default of 1/60 when the option
  // is absent.
  std::string step;
  cli.add_option("--step", step, "seconds per frame of the headless clock (0.0001 to 1)")
      ->group(headless);
  cli.add_option("--data-dir", o.dataDir,
                 "folder for preferences, keys and permissions (window: default "
                 "$XDG_DATA_HOME/tinyphone; headless: kept in memory)")
      ->group(both);
  cli.add_option("--assets", o.assets, "folder of scenes, sprites and sounds")
      ->check(CLI::ExistingDirectory)
      ->group(both);
  cli.add_flag("--fullscreen", o.fullscreen,
               "kiosk mode: fullscreen, closing does not quit, leaving asks a grown-up")
      ->group(window);
  std::string sim;
  std::string kinds;
  // Each name brings its own comma, so kinds "a" and "b" read "a, b, or all" in the help.
  for (const std::string& kind : SimulatedKinds()) kinds += kind + ", ";
  cli.add_option("--sim", sim,
                 "comma-separated kinds to simulate in the window: " + kinds +
                     "or all (headless runs simulate every kind)")
      ->group(window);
  cli.add_flag("--test-ads", o.testAds,
               "show the ad networks' test ads (by default no network fills in the window)")
      ->group(window);
  std::string seed;
  cli.add_option("--seed", seed,
                 "seed of the random numbers (0 to 2^64-1): headless, and the window's "
                 "simulated ads")
      ->group(both);
  cli.add_option("--audio-out", o.audioOut,
                 "write what was heard to this WAV file (headless, or the window with --sim audio)")
      ->group(both);
  cli.add_option("--probe-url", o.probeUrl,
                 "connectivity check endpoint (http://host/path), answered with 204 when online")
      ->group(both);
  cli.add_option("--culture", o.culture,
                 "culture for dates, times and numbers, e.g. de-DE (default: the locale)")
      ->group(both);
  cli.add_option("--frame-stats", o.frameStats,
                 "keep the counts of frames drawn and presented in this file")
      ->group(window);
  try {
    // Writes straight into `o` and the local strings through the references bound above, so those
    // strings must live until here. Fields whose option is absent keep their defaults.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help and version arrive as exceptions derived from ParseError, so they must be caught before
    // it, or asking for help would be reported as an error with code 2. The library prints the
    // text and returns 0.
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "tinyphone: " << e.what() << " (see --help)\n";
    return 2;
  }
  std::stringstream simKinds(sim);
  for (std::string kind; std::getline(simKinds, kind, ',');) {
    // Stray commas do no harm: "audio,,audio" gives one kind, as the empty piece is skipped and
    // the set drops the repeat.
    if (kind.empty()) continue;
    if (kind == "all") {
      // Replaces the set with the full one; names after "all" are still checked, but add nothing.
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
    // The whole word must be a number: "0.5s" stops at the "s" and is refused. A number too large
    // or small for a double passes this test and gets the range message below.
    if (step.empty() || ec == std::errc::invalid_argument || end != step.data() + step.size()) {
      std::cerr << "tinyphone: --step: '" << engine::Printable(step)
                << "' is not a number (seconds per frame, see --help)\n";
      return 2;
    }
    // Written as a negated "inside the range" because NaN fails every comparison: "nan" parses
    // well, and a test for "below or above" would let it through.
    if (ec == std::errc::result_out_of_range || !(o.step >= 1e-4 && o.step <= 1.0)) {
      std::cerr << "tinyphone: --step: expected seconds from 0.0001 to 1 (see --help)\n";
      return 2;
    }
  }
  if (cli.count("--seed")) {
    // An unsigned target takes no sign, so "-1" is refused rather than wrapped to a huge seed, and
    // 2^64 is reported as out of range.
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
    if (seed.empty() || ec != std::errc() || end != seed.data() + seed.size()) {
      std::cerr << "tinyphone: --seed: expected a whole number from 0 to 2^64-1 (see --help)\n";
      return 2;
    }
  }
  // An option given with an empty value is most likely an unset shell variable; it must not pass
  // silently for the default.
  for (const char* name : {"--probe-url", "--data-dir"}) {
    if (cli.count(name) && cli.get_option(name)->as<std::string>().empty()) {
      std::cerr << "tinyphone: " << name << ": empty (leave the option out for the default)\n";
      return 2;
    }
  }
  // Must come before the audio check, which would otherwise refuse --audio-out for a scenario run
  // without --headless.
  if (!o.scenario.empty()) o.headless = true;
  // Said before a window opens: the window would only close again.
  if (!o.audioOut.empty() && !o.headless && !o.sim.contains("audio")) {
    std::cerr << "tinyphone: --audio-out: only a headless run (or --sim audio) can record its "
                 "sound\n";
    return 2;
  }
  // Replaces the built-in default with a search for the installed folder, but only when the user
  // named none.
  if (cli.count("--assets") == 0) o.assets = DefaultAssetsDir();
  // Read from the option's count, since dataDir is filled with the default below and could no
  // longer tell. main uses it to let such a window run beside another one.
  o.ownDataDir = cli.count("--data-dir") > 0;
  if (!o.scenario.empty()) o.headless = true;
  // Headless runs without a data folder keep their store in memory.
  if (o.dataDir.empty() && !o.headless) o.dataDir = DefaultDataDir();
  return std::nullopt;
}

}  // namespace app
