#include "platform/net/simulated_connectivity_checker.h"

#include "platform/engine/world.h"

namespace net {

SimulatedConnectivityChecker::SimulatedConnectivityChecker(engine::World& world,
                                                           CheckerSettings settings)
    : ConnectivityChecker(world, settings) {}

double SimulatedConnectivityChecker::Now() const {
  return world().time().realtimeSinceStartup;
}

void SimulatedConnectivityChecker::BeginProbe(uint64_t id) {
  resultDue_ = false;
  auto ticket =
      world().queue().Reserve(world().time().frameCount + kResultFrames, "connectivity check");
  // Posted at once: there is no worker, the ticket only pins the frame the result arrives in.
  ticket.Post(*this, [this, id] {
    if (id != CurrentCheck() || !Checking()) return;
    resultDue_ = true;
    Resolve();
  });
}

void SimulatedConnectivityChecker::Resolve() {
  if (!resultDue_) return;
  switch (script_) {
    case NetScript::Connected:
      resultDue_ = false;
      FinishCheck(CurrentCheck(), NetStatus::Connected);
      break;
    case NetScript::NoDns:
      resultDue_ = false;
      FinishCheck(CurrentCheck(), NetStatus::NoDnsConnection);
      break;
    case NetScript::WalledGarden:
      resultDue_ = false;
      FinishCheck(CurrentCheck(), NetStatus::WalledGarden);
      break;
    case NetScript::Pending:
      resultDue_ = false;
      FinishCheck(CurrentCheck(), NetStatus::Pending);
      break;
    case NetScript::Timeout:
      break;  // hangs: a later tick or the time limit ends it
  }
}

}  // namespace net
