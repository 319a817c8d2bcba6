// What the three network stand-ins share: the SDK's own thread, the trace ("admob.banner.show"),
// the load policy and the test-ad screen. Reports are handed over on the SDK thread; a load
// in a deterministic run holds a main-thread ticket, so it lands exactly one frame later.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/ad_kinds.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/load_policy.h"
#include "platform/ads/sdk_thread.h"
#include "platform/engine/main_thread_queue.h"

namespace engine {
class World;
}

namespace adsdk {

// The core is the target of every post it makes: Detach marks it dead, so what is already in
// the main-thread queue then runs no more, and its SDK thread has stopped. A stand-in that
// reaches its own members only from SDK-thread reports and the core's posts, and detaches the
// core first thing in its destructor, needs no guard of its own.
class StandInCore : public engine::Living {
 public:
  StandInCore(engine::World& world, Network network, std::shared_ptr<LoadPolicy> policy,
              std::shared_ptr<AdScreen> screen);
  ~StandInCore() override;
  StandInCore(const StandInCore&) = delete;
  StandInCore& operator=(const StandInCore&) = delete;

  Network network() const { return network_; }
  LoadPolicy& policy() { return *policy_; }
  // Main thread; null once detached.
  AdScreen* screen() { return world_ ? screen_.get() : nullptr; }
  engine::World* world() { return world_; }

  // Main thread: writes "NETWORK.WHAT [DETAIL]" now.
  void Trace(std::string_view what, std::string_view detail = "");
  // SDK thread: the same line, written on the main thread before what the report posts next.
  void TraceFromSdk(std::string what, std::string detail = "");

  // Main thread: runs `report` on the SDK thread when a load begun now completes: one frame
  // later in a deterministic run, `seconds` later on a wall clock.
  void AfterLoad(double seconds, std::function<void()> report);
  // Main thread: runs `report` on the SDK thread as soon as it can (a child's tap on the ad); in
  // a deterministic run, at the main thread's next queue drain.
  void Report(std::function<void()> report);
  // Any thread: runs `work` on the main thread at its next queue drain, unless the core has
  // been detached by then (or `also`, when given, has died).
  void PostToMain(std::function<void()> work);
  void PostToMain(engine::WeakTarget also, std::function<void()> work);
  // Main thread: waits for the SDK thread, then runs what it posted, so a scenario command's
  // listeners have run when it returns.
  void Settle();
  // Before the world goes: no report reaches it after this.
  void Detach();

 private:
  engine::World* world_;
  Network network_;
  std::shared_ptr<LoadPolicy> policy_;
  std::shared_ptr<AdScreen> screen_;
  engine::MainThreadQueue::Poster poster_;  // the one thing of the world the SDK thread uses
  SdkThread thread_;
};

}  // namespace adsdk
