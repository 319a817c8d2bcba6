// Which picture a scenario's screenshot writes: the one drawn in the render phase of the frame
// before it, as the window shows it, unless a command since then may have changed the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "platform/engine/world.h"
#include "scenes/registry.h"

namespace {

app::Command Make(std::string name, std::vector<std::string> args = {}, int64_t count = 0,
                  std::vector<double> numbers = {}) {
  return app::Command{1, std::move(name), std::move(args), std::move(numbers), count};
}

TEST(ScreenshotFrame, DrawnInTheRenderPhaseOfTheLastFrameBeforeIt) {
  engine::World world;
  scenes::Registry registry;
  app::RunnerHost host;
  host.world = &world;
  host.registry = &registry;
  host.screenshotDir = "shots";
  host.frame = [&] { world.Frame(); };
  std::vector<uint64_t> drawnFrames;  // frames whose render phase drew the picture
  world.SetRenderPhase([&] {
    if (host.drawFrame) drawnFrames.push_back(world.time().frameCount);
  });
  struct Shot {
    uint64_t frame;
    bool drawNow;
  };
  std::vector<Shot> shots;
  host.screenshot = [&](const std::string&, bool drawNow, std::string&) {
    shots.push_back({world.time().frameCount, drawNow});
    return true;
  };
  app::Scenario scenario{"shots.scn",
                         {
                             Make("frames", {"3"}, 3),
                             Make("expect", {"no-trace", "scene"}),  // a check changes nothing
                             Make("screenshot", {"a.png"}),
                             Make("screenshot", {"b.png"}),
                             Make("frames", {"2"}, 2),  // no screenshot after it: not drawn
                             Make("timescale", {"1"}, 0, {1}),
                             Make("frames", {"1"}, 1),
                             Make("timescale", {"1"}, 0, {1}),  // may change what shows
                             Make("screenshot", {"c.png"}),
                         }};
  app::ScenarioRunner runner(host);
  ASSERT_EQ(runner.Run(scenario), 0);
  EXPECT_EQ(drawnFrames, std::vector<uint64_t>{3});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].frame, 3u);
  EXPECT_FALSE(shots[0].drawNow);
  EXPECT_FALSE(shots[1].drawNow);
  EXPECT_EQ(shots[2].frame, 6u);
  EXPECT_TRUE(shots[2].drawNow);
  EXPECT_FALSE(host.drawFrame);
}

}  // namespace
