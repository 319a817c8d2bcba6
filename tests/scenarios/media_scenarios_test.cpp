// The games shelf and the music screen through the real scenes, run headless: each
// data/games_*.scn and data/music_*.scn file is one behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

class MediaScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(MediaScenario, Holds) {
  fs::path file = fs::path(TINYPHONE_SOURCE_DIR) / "tests/scenarios/data" / GetParam();
  tinyphone_test::AppRun run = tinyphone_test::RunTinyphone(
      "--headless --scenario " + file.string() + " --trace-file /dev/null");
  EXPECT_EQ(run.code, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Media, MediaScenario,
                         ::testing::Values("games_shelf.scn", "music_open_play.scn"),
                         [](const auto& info) {
                           std::string out;
                           for (char c : fs::path(info.param).stem().string())
                             out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return out;
                         });

}  // namespace
