// How often the connectivity checker checks and how long one check may take: the two knobs a
// scene or the command line sets, validated before a checker is built with them.
#pragma once

#include <cmath>
#include <optional>
#include <string>

namespace net {

struct CheckerSettings {
  // Seconds from the end of one check to the start of the next while offline: short, so the
  // warning goes as soon as the connection is back.
  double intervalSeconds = 5.0;
  // The same after a check that found the Internet: a lost connection is seen within half a
  // minute, and a phone left on all day asks the endpoint twice a minute, not twelve times.
  double connectedIntervalSeconds = 30.0;
  // Seconds a check may take before it counts as timed out (desktop: real time; simulated:
  // frame time).
  double timeoutSeconds = 4.0;

  // nullopt when usable, otherwise a one-line reason naming the bad value.
  std::optional<std::string> Problem() const {
    if (!std::isfinite(intervalSeconds) || intervalSeconds <= 0) {
      return "connectivity check interval must be a positive number of seconds, got " +
             std::to_string(intervalSeconds);
    }
    if (!std::isfinite(connectedIntervalSeconds) || connectedIntervalSeconds <= 0) {
      return "connectivity check interval while connected must be a positive number of "
             "seconds, got " +
             std::to_string(connectedIntervalSeconds);
    }
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) {
      return "connectivity check timeout must be a positive number of seconds, got " +
             std::to_string(timeoutSeconds);
    }
    return std::nullopt;
  }
};

}  // namespace net
