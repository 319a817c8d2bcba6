// The ads scenarios through the real boot scene: the shipped ad settings, the waterfall
// moving between the networks and the house ad, and the child's taps on the ads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

int RunScenario(const std::string& name, std::string& out) {
  std::string command = std::string(TINYPHONE_BINARY) + " --headless --scenario " +
                        TINYPHONE_SOURCE_DIR + "/tests/scenarios/data/" + name + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AdsScenario, ThroughTheBootScene) {
  for (const char* name : {"ads_waterfall.scn", "ads_house.scn", "ads_video.scn"}) {
    SCOPED_TRACE(name);
    std::string out;
    EXPECT_EQ(RunScenario(name, out), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  }
}

}  // namespace
