// The connectivity checker: checks again and again whether the Internet answers, keeps the
// latest status and raises four events, all on the main thread, in the order listeners expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/handle.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/ticker.h"
#include "platform/net/checker_settings.h"
#include "platform/net/net_status.h"
#include "platform/net/probe_url.h"

namespace engine {
class World;
}

namespace net {

// For one check the events come as: CheckStarted, then StatusChanged if the status differs
// from before, then CheckFinished. A check that runs out of time raises no CheckFinished: it
// sets the status to NoDnsConnection (raising StatusChanged if that is a change) and then
// raises CheckTimeout. Status() therefore never reads Connected after a check that could not
// confirm the connection, whichever of the events a listener watches. Each event is also
// written to the trace as `net check-started`, `net status-changed STATUS`,
// `net check-finished STATUS`, `net check-timeout`.
//
// Every operation and every event belongs to the main thread; results of the backends' work
// reach it through the world's main-thread queue. Listeners may call any operation of the
// checker, Stop() and StartContinuous() included. The checker registers itself as a ticker
// of its world and must be destroyed before it: hand it to the world with Services::Provide
// and keep it beside the world, not Services::Own (the registry is torn down after the
// world's ticker list). The checker is the target of the posts its backends make: a result
// posted for a checker destroyed before the frame drains it is dropped by the queue.
class ConnectivityChecker : public engine::Ticker, public engine::Living {
 public:
  ConnectivityChecker(engine::World& world, CheckerSettings settings);
  ConnectivityChecker(const ConnectivityChecker&) = delete;
  ConnectivityChecker& operator=(const ConnectivityChecker&) = delete;
  ~ConnectivityChecker() override;

  // Chooses the endpoint whose answer with status 204 counts as connected, from the next check
  // on. A URL that ProbeUrl::Parse refuses is reported on the trace as a `log` line and
  // returns false; the endpoint chosen before stays.
  bool UseHttpProbe204(std::string_view url);
  // As UseHttpProbe204, and later calls keep this endpoint: the command line's choice stands
  // over the scene's setting.
  bool PinHttpProbe204(std::string_view url);
  const std::optional<ProbeUrl>& Probe() const { return probe_; }

  // Checks at once, then again after each check ends, after a success too (then after the
  // longer `connectedIntervalSeconds`, otherwise after `intervalSeconds`);
  // never two checks at a time. While running already, does nothing (a check under way goes
  // on).
  void StartContinuous();
  // Ends checking; a check under way is abandoned and raises nothing more. The status stays.
  void Stop();

  bool Running() const { return running_; }
  bool Checking() const { return phase_ == Phase::Checking; }
  NetStatus Status() const { return status_; }
  const CheckerSettings& Settings() const { return settings_; }

  engine::ListenerList& StatusChanged() { return statusChanged_; }
  engine::ListenerList& CheckStarted() { return checkStarted_; }
  engine::ListenerList& CheckFinished() { return checkFinished_; }
  engine::ListenerList& CheckTimeout() { return checkTimeout_; }

  // Times out overdue checks and starts the next one when its interval is over.
  void Tick(const engine::Time& time) final;
  // While waiting, when the next check is due; every frame while one is under way.
  double NextTickIn(const engine::Time& time) const final;

 protected:
  engine::World& world() const { return world_; }
  uint64_t CurrentCheck() const { return checkId_; }

  // Starts the work behind check `id`. Its outcome comes back, on the main thread, through
  // FinishCheck(id, ...) or TimeOutCheck(id); outcomes of any other id are ignored.
  virtual void BeginProbe(uint64_t id) = 0;
  // The current check is over (timed out, stopped): its work may be cut short.
  virtual void AbandonProbe() = 0;
  // Seconds on the clock that intervals and time limits are measured with.
  virtual double Now() const = 0;
  // False while the work of an abandoned check still runs: the next check waits for it.
  virtual bool ReadyForCheck() const { return true; }
  // Whether the current check may time out now.
  virtual bool TimeLimitApplies() const { return true; }
  // Called each tick while a check is under way, before its time limit is looked at.
  virtual void OnCheckTick() {}

  void FinishCheck(uint64_t id, NetStatus result);
  void TimeOutCheck(uint64_t id);

 private:
  enum class Phase { Idle, Waiting, Checking };

  void BeginCheck();
  // The wait before the next check follows the result: longer after a connected one.
  void EndCheck(NetStatus result);
  void SetStatus(NetStatus status);
  bool IsCurrent(uint64_t id) const { return phase_ == Phase::Checking && id == checkId_; }

  engine::World& world_;
  CheckerSettings settings_;
  std::optional<ProbeUrl> probe_;
  bool pinned_ = false;

  bool running_ = false;
  Phase phase_ = Phase::Idle;
  uint64_t checkId_ = 0;
  double checkStartedAt_ = 0;
  double nextCheckAt_ = 0;
  // Bumped by Stop(): a listener that stops (or restarts) the checker from one event gets no
  // later event of the same check.
  uint64_t epoch_ = 0;

  NetStatus status_ = NetStatus::Pending;
  engine::ListenerList statusChanged_;
  engine::ListenerList checkStarted_;
  engine::ListenerList checkFinished_;
  engine::ListenerList checkTimeout_;
};

}  // namespace net
