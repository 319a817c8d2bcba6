// The simulated checker: scripted results at fixed frames, timeouts in frame time, continuous
// checking one check at a time, event order, and stopping in the middle.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "event_log.h"
#include "platform/engine/world.h"
#include "platform/net/simulated_connectivity_checker.h"

namespace net {
namespace {

using Events = std::vector<std::string>;

void Frames(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) world.Frame();
}

// Interval 1 s offline and 2 s connected, limit 0.5 s: at the default step a timeout lands at
// frame 30, the next check 60 frames (120 after a connected result) after the previous one ended.
CheckerSettings Quick() {
  return {.intervalSeconds = 1.0, .connectedIntervalSeconds = 2.0, .timeoutSeconds = 0.5};
}

TEST(SimulatedChecker, EachScriptGivesItsResultAtAFixedFrame) {
  struct Case {
    NetScript script;
    Events events;
  };
  const Case cases[] = {
      {NetScript::Connected, {"started @0", "changed connected @2", "finished connected @2"}},
      {NetScript::NoDns, {"started @0", "changed no-dns @2", "finished no-dns @2"}},
      {NetScript::WalledGarden,
       {"started @0", "changed walled-garden @2", "finished walled-garden @2"}},
      {NetScript::Timeout, {"started @0", "changed no-dns @30", "timeout no-dns @30"}},
      {NetScript::Pending, {"started @0", "finished pending @2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNetScript(NetScriptName(c.script)), c.script) << "the scenario word";
    engine::World world;
    SimulatedConnectivityChecker checker(world, Quick());
    EventLog log(world, checker);
    checker.SetScript(c.script);
    checker.StartContinuous();
    EXPECT_TRUE(world.queue().HasPending()) << "the result frame is reserved";
    Frames(world, 59);  // before the next check could start
    EXPECT_EQ(log.events, c.events) << NetScriptName(c.script);
  }
  EXPECT_FALSE(ParseNetScript("online"));
  EXPECT_FALSE(ParseNetScript("Connected"));
}

TEST(SimulatedChecker, ChecksContinuouslyOneAtATimeWithTheLatestScript) {
  engine::World world;
  SimulatedConnectivityChecker checker(world, Quick());
  EventLog log(world, checker);
  checker.StartContinuous();
  checker.StartContinuous();  // already running: no second check
  Frames(world, 10);
  checker.SetScript(NetScript::NoDns);
  Frames(world, 120);  // a success does not stop checking: connected, the next waits 2 s (122)
  checker.SetScript(NetScript::Connected);
  Frames(world, 63);  // offline, the next waits 1 s: the third starts at 184
  EXPECT_EQ(log.events,
            (Events{"started @0", "changed connected @2", "finished connected @2", "started @122",
                    "changed no-dns @124", "finished no-dns @124", "started @184",
                    "changed connected @186", "finished connected @186"}));
  EXPECT_EQ(checker.Status(), NetStatus::Connected);
}

TEST(SimulatedChecker, SameStatusAgainRaisesNoStatusChanged) {
  engine::World world;
  SimulatedConnectivityChecker checker(world, Quick());
  EventLog log(world, checker);
  checker.SetScript(NetScript::Timeout);
  checker.StartContinuous();
  Frames(world, 30);
  checker.SetScript(NetScript::NoDns);
  Frames(world, 62);  // second check starts at 90, finishes at 92, status is no-dns already
  EXPECT_EQ(log.events, (Events{"started @0", "changed no-dns @30", "timeout no-dns @30",
                                "started @90", "finished no-dns @92"}));
}

// `pending` is a result that is not connected: each check ends with it and checking goes on.
TEST(SimulatedChecker, PendingChecksEndAndCheckingGoesOn) {
  engine::World world;
  SimulatedConnectivityChecker checker(world, Quick());
  EventLog log(world, checker);
  checker.SetScript(NetScript::Pending);
  checker.StartContinuous();
  Frames(world, 64);
  EXPECT_EQ(log.events,
            (Events{"started @0", "finished pending @2", "started @62", "finished pending @64"}));
  EXPECT_EQ(checker.Status(), NetStatus::Pending);
}

TEST(SimulatedChecker, AHangingCheckEndsAtTheNextTickOfAResultOrAtItsTimeLimit) {
  struct Case {
    const char* name;
    NetScript later;     // the script from frame 10 on
    double limit;        // seconds
    std::string ending;  // the check's last event
  };
  const Case cases[] = {
      {"turned walled-garden", NetScript::WalledGarden, 0.5, "finished walled-garden @11"},
      {"turned pending", NetScript::Pending, 0.5, "finished pending @11"},
      {"left hanging", NetScript::Timeout, 0.5, "timeout no-dns @30"},
      // A pending check still running at its limit times out, as on the desktop.
      {"pending past a short limit", NetScript::Pending, 0.01, "timeout no-dns @1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    SimulatedConnectivityChecker checker(
        world,
        {.intervalSeconds = 1.0, .connectedIntervalSeconds = 2.0, .timeoutSeconds = c.limit});
    EventLog log(world, checker);
    checker.SetScript(c.limit < 0.5 ? NetScript::Pending : NetScript::Timeout);
    checker.StartContinuous();
    Frames(world, 10);
    checker.SetScript(c.later);
    Frames(world, 20);
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], "started @0");
    EXPECT_EQ(log.events.back(), c.ending);
  }
}

TEST(SimulatedChecker, StopWhileHangingRaisesNothingMoreAndKeepsTheStatus) {
  engine::World world;
  SimulatedConnectivityChecker checker(world, Quick());
  EventLog log(world, checker);
  checker.StartContinuous();
  Frames(world, 2);
  checker.SetScript(NetScript::Timeout);
  Frames(world, 120);  // second check started at 122 and hangs until its limit (152)
  ASSERT_TRUE(checker.Checking());
  checker.Stop();
  checker.SetScript(NetScript::NoDns);
  Frames(world, 200);
  EXPECT_FALSE(checker.Running());
  EXPECT_EQ(checker.Status(), NetStatus::Connected);
  EXPECT_EQ(log.events.back(), "started @122");
  // A result already due when stopping stays dropped even if checking restarts at once.
  checker.StartContinuous();  // frame 322: result due at 324
  world.Frame();
  checker.Stop();
  checker.StartContinuous();  // frame 323: result due at 325
  Frames(world, 2);
  EXPECT_EQ(log.events, (Events{"started @0", "changed connected @2", "finished connected @2",
                                "started @122", "started @322", "started @323",
                                "changed no-dns @325", "finished no-dns @325"}));
}

TEST(SimulatedChecker, ACheckerDestroyedBeforeItsResultFrameGetsNothing) {
  engine::World world;
  auto checker = std::make_unique<SimulatedConnectivityChecker>(world, Quick());
  checker->StartContinuous();
  world.Frame();
  EXPECT_TRUE(world.queue().HasPending());
  checker.reset();
  Frames(world, SimulatedConnectivityChecker::kResultFrames + 1);
  EXPECT_FALSE(world.queue().HasPending());
  EXPECT_FALSE(world.failure());
}

TEST(SimulatedChecker, ListenerThatStopsOnStatusChangedGetsNoFinished) {
  engine::World world;
  SimulatedConnectivityChecker checker(world, Quick());
  EventLog log(world, checker);
  checker.StatusChanged().AddListener([&] { checker.Stop(); });
  checker.SetScript(NetScript::WalledGarden);
  checker.StartContinuous();
  Frames(world, 120);
  EXPECT_EQ(log.events, (Events{"started @0", "changed walled-garden @2"}));
  EXPECT_FALSE(checker.Running());
}

TEST(SimulatedChecker, ListenerMayRestartCheckingFromCheckFinished) {
  engine::World world;
  SimulatedConnectivityChecker checker(world, Quick());
  EventLog log(world, checker);
  bool restarted = false;
  checker.CheckFinished().AddListener([&] {
    if (restarted) return;
    restarted = true;
    checker.Stop();
    checker.StartContinuous();  // a new check at once, not after the interval
  });
  checker.StartContinuous();
  Frames(world, 4);
  EXPECT_EQ(log.events, (Events{"started @0", "changed connected @2", "finished connected @2",
                                "started @2", "finished connected @4"}));
}

TEST(SimulatedChecker, EventsAreTracedAndBadSettingsAreRefused) {
  engine::World world;
  world.trace().KeepLines(true);
  SimulatedConnectivityChecker checker(world, Quick());
  EXPECT_TRUE(checker.UseHttpProbe204("http://probe.test/204"));
  EXPECT_FALSE(checker.UseHttpProbe204("https://probe.test/204"));
  EXPECT_EQ(checker.Probe()->Text(), "http://probe.test/204") << "the earlier endpoint stays";
  checker.StartContinuous();
  Frames(world, 2);
  std::vector<std::string> lines;
  for (const auto& line : world.trace().Lines()) lines.push_back(line.kind + " " + line.detail);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "log connectivity checker: bad probe URL \"https://probe.test/204\": "
                       "only http:// is supported",
                       "net check-started", "net status-changed connected",
                       "net check-finished connected"}));

  EXPECT_THROW(SimulatedConnectivityChecker(world, {.intervalSeconds = 0}), std::invalid_argument);
  EXPECT_THROW(SimulatedConnectivityChecker(world, {.connectedIntervalSeconds = 0}),
               std::invalid_argument);
  EXPECT_THROW(SimulatedConnectivityChecker(world, {.timeoutSeconds = -1}), std::invalid_argument);
}

}  // namespace
}  // namespace net
