// The video app through the real scenes with the simulated player: each data/video_*.scn file
// is one behaviour (the key and state tables, the finish's ad-closed listener, leaving with
// the pause button shown or due), run headless;
// and a chooser page with a broken URL stops the scene load with the place and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

class VideoScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(VideoScenario, Holds) {
  fs::path file = fs::path(TINYPHONE_SOURCE_DIR) / "tests/scenarios/data" / GetParam();
  auto run = tinyphone_test::RunTinyphone("--headless --scenario " + file.string() +
                                          " --trace-file /dev/null");
  EXPECT_EQ(run.code, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Video, VideoScenario,
                         ::testing::Values("video_keys.scn", "video_finish_listener.scn",
                                           "video_leave_hides_control.scn"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

// The shipped assets with the video screen's file changed: everything else is linked.
fs::path AssetsWithVideoScene(const std::string& from, const std::string& to) {
  fs::path source = fs::path(TINYPHONE_SOURCE_DIR) / "assets";
  fs::path copy = fs::temp_directory_path() / ("tp_video_assets_" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy / "scenes");
  for (auto& entry : fs::directory_iterator(source)) {
    if (entry.path().filename() != "scenes")
      fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
  }
  for (auto& entry : fs::directory_iterator(source / "scenes"))
    fs::copy_file(entry.path(), copy / "scenes" / entry.path().filename());
  std::string scene = tinyphone_test::ReadFile(source / "scenes/phone_video.json");
  size_t at = scene.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) scene.replace(at, from.size(), to);
  std::ofstream(copy / "scenes/phone_video.json") << scene;
  return copy;
}

TEST(VideoScene, APageWithoutAStringUrlFailsTheLoadWithFilePathAndReason) {
  const std::string binding = R"("args": ["videos/bouncing_balls.webm"])";
  struct Case {
    const char* what;
    std::string to;
    const char* reason;
  };
  const Case cases[] = {
      {"no URL", R"("args": [])", "takes 1 argument(s), not 0"},
      {"a number", R"("args": [42])", "expected"},
  };
  for (const Case& c : cases) {
    fs::path assets = AssetsWithVideoScene(binding, c.to);
    fs::path scenario = assets.parent_path() / ("tp_video_wait_" + std::to_string(::getpid()));
    std::ofstream(scenario) << "wait 8\n";
    auto run = tinyphone_test::RunTinyphone("--headless --assets " + assets.string() +
                                            " --scenario " + scenario.string());
    EXPECT_EQ(run.code, 2) << c.what;
    EXPECT_NE(run.err.find("scenes/phone_video.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/onClick/0/args"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    fs::remove(scenario);
    fs::remove_all(assets);
  }
}

}  // namespace
