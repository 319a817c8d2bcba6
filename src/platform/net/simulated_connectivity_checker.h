// The connectivity checker of headless runs and tests: every check comes to what the scenario's
// `net` command last said, at a fixed frame, so the same scenario gives the same trace anywhere.
#pragma once

#include <cstdint>

#include "platform/net/connectivity_checker.h"
#include "platform/net/net_script.h"

namespace net {

// A check's result is due kResultFrames frames after the frame in which it started; a
// main-thread-queue ticket is reserved for that frame, so a deterministic loop runs it exactly
// there. What the check comes to is read from the script when the result is due: connected,
// no-dns, walled-garden and pending finish the check with that status, as the desktop
// checker's answers do; timeout leaves it hanging. A hanging check finishes at the first tick
// at which the script names a result again. Under `timeout` and `pending` a check still
// running once the time limit has passed in frame time (unscaled) times out.
class SimulatedConnectivityChecker final : public ConnectivityChecker {
 public:
  static constexpr uint64_t kResultFrames = 2;

  explicit SimulatedConnectivityChecker(engine::World& world, CheckerSettings settings = {});

  // From now on, including the check under way.
  void SetScript(NetScript script) { script_ = script; }
  NetScript Script() const { return script_; }

 private:
  void BeginProbe(uint64_t id) override;
  void AbandonProbe() override { resultDue_ = false; }
  double Now() const override;
  bool TimeLimitApplies() const override {
    return script_ == NetScript::Timeout || script_ == NetScript::Pending;
  }
  void OnCheckTick() override { Resolve(); }

  void Resolve();

  NetScript script_ = NetScript::Connected;
  bool resultDue_ = false;
};

}  // namespace net
