// The phone shell through the real scenes: each data/shell_*.scn file is one behaviour (boot
// phases, the warning overlay, the key table, fast presses, the status bar), run headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

using Outcome = tinyphone_test::AppRun;

// Runs each stored shell script as a test of its own, which passes when the app exits with 0 and
// otherwise shows the app's error output. The trace is sent to /dev/null and the captured output
// is not examined, so what a script checks has to be written in the script itself.
Outcome Scenario(const std::string& name) {
  fs::path file = fs::path(TINYPHONE_SOURCE_DIR) / "tests/scenarios/data" / name;
  return tinyphone_test::RunTinyphone("--headless --scenario " + file.string() +
                                      " --trace-file /dev/null");
}

class ShellScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(ShellScenario, Holds) {
  Outcome run = Scenario(GetParam());
  EXPECT_EQ(run.code, 0) << run.err;
}

// A new script runs only once its file name is listed here.
INSTANTIATE_TEST_SUITE_P(Shell, ShellScenario,
                         ::testing::Values("shell_boot_phases.scn",
                                           "shell_boot_time_scale_zero.scn",
                                           "shell_boot_offline.scn", "shell_warning_overlay.scn",
                                           "shell_keys.scn", "shell_fast_presses.scn",
                                           "shell_status_bar.scn", "shell_pops.scn",
                                           "shell_close_back_to_grid.scn"),
                         [](const auto& info) {
                           std::string name = fs::path(info.param).stem().string();
                           std::string out;
                           // Test names may hold only letters, digits and underscores, so anything
                           // else is replaced: shell_keys.scn becomes shell_keys. The cast matters
                           // because isalnum is undefined for negative char values.
                           for (char c : name)
                             out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return out;
                         });

}  // namespace
