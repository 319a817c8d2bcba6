// The connectivity checker of the desktop app: each check is a real HTTP GET of the probe
// endpoint on a worker thread (by the probe module, loaded with the first check); a 204 answer
// means connected.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/main_thread_queue.h"
#include "platform/net/connectivity_checker.h"

namespace net {

// Outcomes: 204 -> Connected; any other HTTP answer (a redirect to a login page included) ->
// WalledGarden; no answer at all (the name does not resolve, no route, refused, the connection
// dropped before an answer) -> NoDnsConnection; nothing within the time limit -> CheckTimeout.
// Intervals and the time limit run on the steady clock, not on frame time, because the
// network does not wait for frames.
//
// The worker never touches the checker: its outcome goes through the world's main-thread
// queue with a plain post bound to the checker, so no frame ever waits for it, a checker
// destroyed first gets nothing, and a world destroyed first takes no post. A timed-out or stopped
// probe is cut short (its socket is shut down); the next check starts only once that worker has
// ended. Destroying the checker while a probe hangs waits at most kShutdownWait for the worker and
// then lets it finish on its own: it holds only state it shares ownership of.
class DesktopConnectivityChecker final : public ConnectivityChecker {
 public:
  static constexpr std::chrono::milliseconds kShutdownWait{300};

  explicit DesktopConnectivityChecker(engine::World& world, CheckerSettings settings = {});
  ~DesktopConnectivityChecker() override;

 private:
  struct Job;

  void BeginProbe(uint64_t id) override;
  void AbandonProbe() override;
  double Now() const override;
  bool ReadyForCheck() const override;
  void WarnNoProbeModule(const std::string& why);

  std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
  engine::MainThreadQueue::Poster poster_;
  std::shared_ptr<Job> job_;
  std::thread worker_;
  bool warnedNoProbe_ = false;
  bool warnedNoModule_ = false;
};

}  // namespace net
