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
  // Simulated: the scenario's script; NoSdk: the desktop as it is (no network fills, the house
  // ad serves); TestAds: the networks' test ads, for developers.
  enum class Backend { Simulated, NoSdk, TestAds };
  AdServices(engine::World& world, Backend backend, unsigned seed);
  ~AdServices();

  // `ads`, `ad close|finish|skip|fail|click`.
  void AddHandlers(RunnerHost& host);
  // Before the world goes: the SDK threads stop and the test-ad screen lets go of it.
  void Detach();

 private:
  // Waits for the SDK threads and runs what they posted: a command's listeners have run.
  void Settle();
  // The test ads' close looks like the house ad's, their "Learn more" is a link, and banners
  // lie on the phone's screen.
  void FitToPhone(bool linkOnLearnMore);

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
