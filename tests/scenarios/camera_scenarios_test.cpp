// The camera app through the real scenes: each data/camera_*.scn file is one behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the program headless once per scenario file listed at the bottom and passes when it exits
// with 0. The parameter is a bare file name, which the test body joins to the data directory.
class CameraScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(CameraScenario, Holds) {
  fs::path file = fs::path(TINYPHONE_SOURCE_DIR) / "tests/scenarios/data" / GetParam();
  auto run = tinyphone_test::RunTinyphone("--headless --scenario " + file.string() +
                                          " --trace-file /dev/null");
  EXPECT_EQ(run.code, 0) << run.err;
}

// The file's stem names the case, so camera_hints.scn runs as
// Camera/CameraScenario.Holds/camera_hints. Stems must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Camera, CameraScenario,
                         ::testing::Values("camera_open_shoot_close.scn", "camera_refusals.scn",
                                           "camera_storage.scn", "camera_no_device.scn",
                                           "camera_refused_closed_early.scn", "camera_hints.scn",
                                           "camera_photo_feedback.scn", "camera_folder_hint.scn"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

}  // namespace
