// The parents' play time and corner through the real scenes: each data/playtime_*.scn and
// corner_*.scn file is one behaviour; a restart is two runs sharing a data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

fs::path Data(const char* name) {
  return fs::path(TINYPHONE_SOURCE_DIR) / "tests/scenarios/data" / name;
}

class PlayTimeScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayTimeScenario, Holds) {
  auto run = tinyphone_test::RunTinyphone("--headless --scenario " + Data(GetParam()).string() +
                                          " --trace-file /dev/null");
  EXPECT_EQ(run.code, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(PlayTime, PlayTimeScenario,
                         ::testing::Values("playtime_song.scn", "playtime_video.scn",
                                           "playtime_photo.scn", "playtime_midnight.scn",
                                           "playtime_camera.scn", "playtime_speech.scn",
                                           "corner_settings.scn"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

// Runs the scenarios one after the other over one data folder: each run is a restart.
void RunInTurn(const char* name, std::initializer_list<const char*> files) {
  fs::path data = fs::temp_directory_path() /
                  ("tinyphone-" + std::string(name) + "-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(data);
  for (const char* file : files) {
    auto run =
        tinyphone_test::RunTinyphone("--headless --data-dir " + data.string() + " --scenario " +
                                     Data(file).string() + " --trace-file /dev/null");
    EXPECT_EQ(run.code, 0) << file << ": " << run.err;
  }
  fs::remove_all(data);
}

// The limit set in the first run and the six minutes played both come back in the second.
TEST(PlayTimeRestart, SameDayCarriesTheTotalOver) {
  RunInTurn("playtime", {"playtime_restart_first.scn", "playtime_restart_second.scn"});
}

// What a grown-up gave on the sleep screen holds after a restart that day, and not the next.
TEST(PlayTimeRestart, GrantsLastTheirDayOnly) {
  RunInTurn("grants", {"playtime_grant_first.scn", "playtime_grant_second.scn",
                       "playtime_grant_next_day.scn"});
}

// The album reads the folder the camera saved into: a file that is no picture sits there first
// (shown as a placeholder), and the photo deleted is the newest, the others left alone.
TEST(CornerAlbum, ShowsAndDeletesTheCameraPhotos) {
  fs::path data =
      fs::temp_directory_path() /
      ("tinyphone-album-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(data);
  fs::path album = data / "Pictures" / "GalleryTest";
  fs::create_directories(album);
  std::ofstream(album / "notes.png") << "not a picture";
  fs::last_write_time(album / "notes.png",
                      fs::file_time_type::clock::now() - std::chrono::hours(24));
  auto run =
      tinyphone_test::RunTinyphone("--headless --data-dir " + data.string() + " --scenario " +
                                   Data("corner_album.scn").string() + " --trace-file /dev/null");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(fs::exists(album / "Image (3).png"));
  EXPECT_TRUE(fs::exists(album / "Image (2).png"));
  EXPECT_TRUE(fs::exists(album / "Image.png"));
  EXPECT_TRUE(fs::exists(album / "notes.png"));
  fs::remove_all(data);
}

}  // namespace
