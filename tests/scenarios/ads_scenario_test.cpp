// The ads scenarios through the real boot scene: the shipped ad settings, the waterfall
// moving between the networks and the house ad, and the child's taps on the ads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tinyphone_run.h"

namespace {

int RunScenario(const std::string& name, std::string& out) {
  auto run = tinyphone_test::RunTinyphone(std::string("--headless --scenario ") +
                                          TINYPHONE_SOURCE_DIR + "/tests/scenarios/data/" + name);
  out = run.out + run.err;
  return run.code;
}

TEST(AdsScenario, ThroughTheBootScene) {
  for (const char* name :
       {"ads_waterfall.scn", "ads_house.scn", "ads_house_first_frame.scn", "ads_video.scn"}) {
    SCOPED_TRACE(name);
    std::string out;
    EXPECT_EQ(RunScenario(name, out), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  }
}

}  // namespace
