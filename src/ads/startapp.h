// The Startapp adapter: the once-per-run splash, one interstitial, rewarded ad and banner, and
// one listener list per SDK event, raised on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/main_thread_relay.h"
#include "ads/start_app_ad_event.h"
#include "platform/ads/startapp_sdk.h"

namespace engine {
class World;
}

namespace AdNetwork::Core {

class Startapp {
 public:
  bool useSplashAd = true;
  adsdk::StartappTheme theme = adsdk::StartappTheme::DeepBlue;
  adsdk::StartappOrientation orientation = adsdk::StartappOrientation::Portrait;
  adsdk::StartappBannerPosition bannerPosition = adsdk::StartappBannerPosition::Bottom;
  StartAppAdEvent BannerAdEvent;
  adsdk::StartappAdMode InterstitialAdType = adsdk::StartappAdMode::Automatic;
  StartAppAdEvent InterstitialAdEvent;
  StartAppAdEvent RewardedAdEvent;
  std::shared_ptr<adsdk::StartappBanner> bannerAd;
  std::shared_ptr<adsdk::StartappInterstitial> interstitialAd;
  std::shared_ptr<adsdk::StartappInterstitial> rewardedAd;

  // Main thread, by the owning ad manager when it is created.
  void Bind(engine::World& world);

  void Initialized();
  void ShowSplashAd();
  void RequestInterstitialAd();
  void RequestRewardedAd();
  void RequestBannerAd();
  bool IsInterstitialReady() const;
  bool IsRewardedAdReady() const;
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void ShowBannerAd(bool show);

 private:
  void Debugs(const std::string& log);
  adsdk::StartappSdk* Sdk() const;
  enum class Kind { Banner, Interstitial, Rewarded };
  std::function<void(adsdk::StartappEvent)> Subscribe(StartAppAdEvent Startapp::*lists, Kind kind);

  MainThreadRelay relay_;
  // Dropped objects are neither closed nor unsubscribed: their late reports still count.
  std::vector<std::shared_ptr<void>> dropped_;
};

}  // namespace AdNetwork::Core
