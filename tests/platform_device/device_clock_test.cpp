// The simulated device clock: the scenario's `clock` text is parsed strictly, and the clock
// then moves with the frames' real time, also while the game's time is frozen.
#include "platform/device/device_clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/world.h"

namespace device {
namespace {

TEST(DeviceClockTest, ParseRejectsMalformedTextNamingIt) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2024-03-05 15:07:00", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2024-3-5T15:07:00", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2024-03-05T15:07", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2024-03-05T15:07:00Z", "expected YYYY-MM-DDTHH:MM:SS"},
      {"+024-03-05T15:07:00", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2024-13-05T15:07:00", "month"},
      {"2024-00-05T15:07:00", "month"},
      {"2023-02-29T15:07:00", "no such day"},
      {"2024-04-31T15:07:00", "no such day"},
      {"2024-03-00T15:07:00", "no such day"},
      {"2024-03-05T24:00:00", "hour"},
      {"2024-03-05T15:60:00", "minute"},
      {"2024-03-05T15:07:60", "second"},
  };
  for (const auto& c : cases) {
    try {
      SimulatedDeviceClock::Parse(c.text);
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const std::runtime_error& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(std::string("\"") + c.text + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  EXPECT_EQ(SimulatedDeviceClock::Parse("2024-02-29T23:59:59"),
            (LocalDateTime{2024, 2, 29, 23, 59, 59}));
}

TEST(DeviceClockTest, SimulatedClockAdvancesWithRealFrameTime) {
  engine::World world;  // fixed step of 1/60 s
  SimulatedDeviceClock clock;
  world.AddTicker(&clock);
  clock.Set("2024-12-31T23:59:58");
  world.SetTimeScale(0);  // a paused game does not stop the wall clock
  for (int i = 0; i < 59; ++i) world.Frame();
  EXPECT_EQ(clock.Now().ToIso(), "2024-12-31T23:59:58");
  world.Frame();
  EXPECT_EQ(clock.Now().ToIso(), "2024-12-31T23:59:59");
  for (int i = 0; i < 60; ++i) world.Frame();
  EXPECT_EQ(clock.Now().ToIso(), "2025-01-01T00:00:00");
  // Setting again starts from the new moment.
  clock.Set("2024-03-05T15:07:00");
  EXPECT_EQ(clock.Now().ToIso(), "2024-03-05T15:07:00");
  world.RemoveTicker(&clock);
}

}  // namespace
}  // namespace device
