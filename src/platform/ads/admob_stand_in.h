// AdMob for this platform: test ads on the desktop, scripted loads in simulated runs. Every
// call and report is traced as "admob.KIND.OP"; reports arrive on the SDK's own thread.
#pragma once

#include <memory>

#include "platform/ads/admob_sdk.h"
#include "platform/ads/stand_in_core.h"

namespace adsdk {

class AdmobStandIn : public AdmobSdk {
 public:
  AdmobStandIn(engine::World& world, std::shared_ptr<LoadPolicy> policy,
               std::shared_ptr<AdScreen> screen);
  ~AdmobStandIn() override;

  void SetRequestConfiguration(ChildDirectedTag tag) override;
  void Initialize(std::function<void(AdmobInitStatus)> onComplete) override;
  void RunOnMainThread(std::function<void()> action) override;
  std::shared_ptr<AdmobAd> CreateInterstitial(std::string adUnitId) override;
  std::shared_ptr<AdmobAd> CreateRewarded(std::string adUnitId) override;
  std::shared_ptr<AdmobAd> CreateBanner(std::string adUnitId, AdmobSize size,
                                        AdmobPosition position) override;

  StandInCore& core() { return *core_; }
  ChildDirectedTag requestConfiguration() const { return tag_; }

 private:
  std::shared_ptr<StandInCore> core_;
  ChildDirectedTag tag_ = ChildDirectedTag::Unspecified;
};

}  // namespace adsdk
