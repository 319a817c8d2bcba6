/*
 * Drives repeated checks from the world's ticks, moving between idle, waiting for the next due
 * time, and checking. BeginCheck hands a fresh id to the backend's BeginProbe, and the outcome
 * comes back through FinishCheck or TimeOutCheck, which drop an id that is no longer current. Both
 * return to waiting and set the next due time before they raise events, so a listener meets a
 * settled checker and may stop or restart it.
 */
#include "platform/net/connectivity_checker.h"

#include <stdexcept>
#include <string>

#include "platform/engine/world.h"

namespace net {

namespace {
// Sums of fixed frame steps land a hair short of the limit they should reach.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

ConnectivityChecker::ConnectivityChecker(engine::World& world, CheckerSettings settings)
    : world_(world), settings_(settings) {
  if (auto problem = settings_.Problem()) throw std::invalid_argument(*problem);
  world_.AddTicker(this);
}

ConnectivityChecker::~ConnectivityChecker() {
  world_.RemoveTicker(this);
}

bool ConnectivityChecker::UseHttpProbe204(std::string_view url) {
  if (pinned_) return true;
  std::string error;
  auto parsed = ProbeUrl::Parse(url, &error);
  if (!parsed) {
    world_.trace().Write("log", "connectivity checker: " + error);
    return false;
  }
  probe_ = std::move(parsed);
  return true;
}

bool ConnectivityChecker::PinHttpProbe204(std::string_view url) {
  // Unpinned first because UseHttpProbe204 returns true without parsing while a pin holds. A
  // refused URL therefore leaves the checker unpinned, with the earlier endpoint still in place.
  pinned_ = false;
  pinned_ = UseHttpProbe204(url);
  return pinned_;
}

void ConnectivityChecker::StartContinuous() {
  if (running_) return;
  running_ = true;
  phase_ = Phase::Waiting;
  nextCheckAt_ = Now();
  // An abandoned probe still winding down delays the first check until the next tick.
  if (ReadyForCheck()) BeginCheck();
}

void ConnectivityChecker::Stop() {
  if (!running_) return;
  if (phase_ == Phase::Checking) AbandonProbe();
  running_ = false;
  phase_ = Phase::Idle;
  ++epoch_;
}

double ConnectivityChecker::NextTickIn(const engine::Time&) const {
  if (!running_) return engine::kNothingDue;
  if (phase_ != Phase::Waiting || !ReadyForCheck()) return 0;
  return std::max(0.0, nextCheckAt_ - Now());
}

void ConnectivityChecker::Tick(const engine::Time&) {
  if (!running_) return;
  if (phase_ == Phase::Checking) {
    OnCheckTick();
    // The phase is read again since OnCheckTick may have finished the check. With a limit of 4
    // seconds, an elapsed 3.9999999999 already counts as reached.
    if (phase_ == Phase::Checking && TimeLimitApplies() &&
        Now() - checkStartedAt_ + kTimeEpsilon >= settings_.timeoutSeconds) {
      TimeOutCheck(checkId_);
    }
  }
  if (running_ && phase_ == Phase::Waiting && Now() + kTimeEpsilon >= nextCheckAt_ &&
      ReadyForCheck()) {
    BeginCheck();
  }
}

void ConnectivityChecker::BeginCheck() {
  phase_ = Phase::Checking;
  uint64_t id = ++checkId_;
  checkStartedAt_ = Now();
  world_.trace().Write("net", "check-started");
  checkStarted_.Invoke();
  // A listener may have stopped or restarted the checker: then this check is gone.
  if (IsCurrent(id)) BeginProbe(id);
}

void ConnectivityChecker::EndCheck(NetStatus result) {
  phase_ = Phase::Waiting;
  // With the default settings, a check ending at second 10 is followed by one at 40 when
  // connected, at 15 otherwise.
  nextCheckAt_ = Now() + (result == NetStatus::Connected ? settings_.connectedIntervalSeconds
                                                         : settings_.intervalSeconds);
}

void ConnectivityChecker::FinishCheck(uint64_t id, NetStatus result) {
  if (!IsCurrent(id)) return;
  EndCheck(result);
  uint64_t epoch = epoch_;
  SetStatus(result);
  // The phase cannot show a Stop() made by a StatusChanged listener, as EndCheck has already left
  // Checking, and a restart sets running_ again; only the changed epoch does.
  if (epoch != epoch_) return;
  world_.trace().Write("net", "check-finished " + std::string(NetStatusName(result)));
  checkFinished_.Invoke();
}

void ConnectivityChecker::TimeOutCheck(uint64_t id) {
  if (!IsCurrent(id)) return;
  AbandonProbe();
  EndCheck(NetStatus::NoDnsConnection);
  uint64_t epoch = epoch_;
  SetStatus(NetStatus::NoDnsConnection);
  if (epoch != epoch_) return;
  world_.trace().Write("net", "check-timeout");
  checkTimeout_.Invoke();
}

void ConnectivityChecker::SetStatus(NetStatus status) {
  if (status == status_) return;
  status_ = status;
  world_.trace().Write("net", "status-changed " + std::string(NetStatusName(status)));
  statusChanged_.Invoke();
}

}  // namespace net
