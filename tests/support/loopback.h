// Test helpers for the connectivity probes: a loopback port nobody listens on, and frames run
// at about a window's pace while the probe's worker does its part.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/world.h"

namespace loopback {

inline int ClosedPort() {
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0: the system picks a free one; a failed bind leaves port 0, which nothing answers.
  (void)::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(sock);
  return ntohs(addr.sin_port);
}

// Runs frames until `done` or `seconds` pass; returns the longest frame.
inline std::chrono::steady_clock::duration RunFrames(engine::World& world, double seconds,
                                                     const std::function<bool()>& done) {
  using Clock = std::chrono::steady_clock;
  Clock::duration longest{};
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end && !done()) {
    auto start = Clock::now();
    world.Frame();
    longest = std::max(longest, Clock::now() - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return longest;
}

}  // namespace loopback
