// Startapp for this platform: test ads on the desktop, scripted loads in simulated runs. Every
// call and report is traced as "startapp.KIND.OP"; reports arrive on the SDK's own thread.
#pragma once

#include <memory>

#include "platform/ads/stand_in_core.h"
#include "platform/ads/startapp_sdk.h"

namespace adsdk {

class StartappStandIn : public StartappSdk {
 public:
  StartappStandIn(engine::World& world, std::shared_ptr<LoadPolicy> policy,
                  std::shared_ptr<AdScreen> screen);
  ~StartappStandIn() override;

  std::shared_ptr<StartappInterstitial> CreateInterstitial() override;
  std::shared_ptr<StartappBanner> CreateBanner() override;
  void ShowSplash(const StartappSplashConfig& config) override;

  StandInCore& core() { return *core_; }

 private:
  std::shared_ptr<StandInCore> core_;
};

}  // namespace adsdk
