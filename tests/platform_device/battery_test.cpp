// The desktop battery reading over a made-up power-supply folder: which supplies count, and
// when the level is unknown.
#include "platform/device/battery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace device {
namespace {

namespace fs = std::filesystem;

using Supply = std::map<std::string, std::string>;  // attribute file -> content

TEST(BatteryTest, SystemBatteryReadsMachineBatteriesOnly) {
  struct Case {
    const char* name;
    std::map<std::string, Supply> supplies;
    float expected;
  };
  // Two machine batteries are averaged: (100 + 50) / 2 = 75%. The mouse has the scope "Device" and
  // is left out; counted in, it would pull the mean down to about 52%. "57%" is unknown, not 57,
  // because of the trailing sign, and 104 is capped at full.
  const std::vector<Case> cases = {
      {"one battery", {{"BAT0", {{"type", "Battery\n"}, {"capacity", "57\n"}}}}, 0.57f},
      {"mains only", {{"AC", {{"type", "Mains\n"}, {"online", "1\n"}}}}, Battery::kUnknown},
      {"no supplies", {}, Battery::kUnknown},
      {"two batteries and a mouse",
       {{"BAT0", {{"type", "Battery\n"}, {"capacity", "100\n"}}},
        {"BAT1", {{"type", "Battery\n"}, {"capacity", "50\n"}}},
        {"hidpp_battery_0", {{"type", "Battery\n"}, {"scope", "Device\n"}, {"capacity", "5\n"}}}},
       0.75f},
      {"garbled capacity",
       {{"BAT0", {{"type", "Battery\n"}, {"capacity", "57%\n"}}}},
       Battery::kUnknown},
      {"over full", {{"BAT0", {{"type", "Battery\n"}, {"capacity", "104\n"}}}}, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pattern = (fs::temp_directory_path() / "tp-power-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so the pattern has to be a writable
    // string.
    fs::path root = ::mkdtemp(pattern.data());
    for (const auto& [supply, files] : c.supplies) {
      fs::create_directory(root / supply);
      // The temporary stream closes at the end of the statement, so the content is on disk before
      // the battery reads it.
      for (const auto& [file, content] : files) std::ofstream(root / supply / file) << content;
    }
    SystemBattery battery(root, std::chrono::seconds(0));
    EXPECT_FLOAT_EQ(battery.Level(), c.expected);
    fs::remove_all(root);
  }
  // A folder that does not exist reads as unknown and does not throw.
  EXPECT_EQ(SystemBattery("/no/such/folder").Level(), Battery::kUnknown);
}

TEST(BatteryTest, SimulatedLevelTakesOnlyAFractionOrUnknown) {
  SimulatedBattery battery;
  EXPECT_EQ(battery.Level(), 1.0f);
  for (float level : {0.0f, 0.3f, 1.0f, Battery::kUnknown}) {
    battery.SetLevel(level);
    EXPECT_EQ(battery.Level(), level);
  }
  // The loop above ended on the unknown level, so a known one is set for the last check to find
  // again.
  battery.SetLevel(0.5f);
  // NaN needs its own case: it compares false with both bounds, so a test for below 0 or above 1
  // alone would let it in.
  for (float bad : {1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_THROW(battery.SetLevel(bad), std::runtime_error) << bad;
  }
  EXPECT_EQ(battery.Level(), 0.5f);  // a refused level leaves the last one
}

}  // namespace
}  // namespace device
