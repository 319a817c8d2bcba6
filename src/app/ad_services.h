// The ad networks' stand-ins one run uses (desktop test ads or simulated ones), put into the
// world's services, and the scenario commands that script and act on them.
#pragma once

#include <memory>

#include "app/scenario_runner.h"

namespace engine {
class World;
}
namespace adsdk {
class AdScreen;
class AdmobStandIn;
class LoadPolicy;
class ScriptedLoads;
class StartappStandIn;
class TestAdLoads;
class VideoAdsStandIn;
}  // namespace adsdk

namespace app {

class AdServices {
 public:
  AdServices(engine::World& world, bool simulated, unsigned seed);
  ~AdServices();

  // `ads`, `ad close|finish|skip|fail|click`.
  void AddHandlers(RunnerHost& host);
  // Before the world goes: the SDK threads stop and the test-ad screen lets go of it.
  void Detach();

 private:
  // Waits for the SDK threads and runs what they posted: a command's listeners have run.
  void Settle();

  engine::World& world_;
  std::shared_ptr<adsdk::AdScreen> screen_;
  std::shared_ptr<adsdk::LoadPolicy> policy_;
  adsdk::ScriptedLoads* scripted_ = nullptr;
  adsdk::TestAdLoads* testLoads_ = nullptr;
  std::unique_ptr<adsdk::AdmobStandIn> admob_;
  std::unique_ptr<adsdk::VideoAdsStandIn> videoAds_;
  std::unique_ptr<adsdk::StartappStandIn> startapp_;
};

}  // namespace app
