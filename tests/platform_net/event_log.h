// Test helper: records a connectivity checker's events with the frame they came in, so a test
// can compare whole sequences.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/net/connectivity_checker.h"

namespace net {

struct EventLog {
  std::vector<std::string> events;

  EventLog(engine::World& world, ConnectivityChecker& checker) {
    auto add = [&world, &checker, this](const char* what, bool withStatus) {
      std::string line = what;
      if (withStatus) line += std::string(" ") + std::string(NetStatusName(checker.Status()));
      line += " @" + std::to_string(world.time().frameCount);
      events.push_back(line);
    };
    checker.CheckStarted().AddListener([add] { add("started", false); });
    checker.StatusChanged().AddListener([add] { add("changed", true); });
    checker.CheckFinished().AddListener([add] { add("finished", true); });
    checker.CheckTimeout().AddListener([add] { add("timeout", true); });
  }
};

}  // namespace net
