// The AdMob adapter: starts the SDK, keeps one interstitial, rewarded ad and banner loaded on
// request and raises one listener list per SDK event, on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/admob_ad_event.h"
#include "ads/main_thread_relay.h"
#include "platform/ads/admob_sdk.h"

namespace engine {
class World;
}

namespace AdNetwork::Core {

class Admob {
 public:
  enum class BannerSize {
    Banner = 0,
    SmartBanner = 1,
    IABBanner = 2,
    Leaderboard = 3,
    MediumRectangle = 4
  };

  std::string interstitialId;
  AdmobAdEvent InterstitialAdEvent;
  std::string bannerId;
  BannerSize bannerSize = BannerSize::Banner;
  adsdk::AdmobPosition bannerPosition = adsdk::AdmobPosition::Bottom;
  AdmobAdEvent BannerAdEvent;
  std::string rewardedId;
  AdmobAdEvent RewardedAdEvent;
  std::string keyword = "game";
  // Tells the network that the app's users are children, in the global configuration and in
  // every request, so it serves no personalised ads to them.
  bool childDirected = true;
  std::shared_ptr<adsdk::AdmobAd> bannerView;
  adsdk::AdmobSize adSize = adsdk::AdmobSize::Banner;
  std::shared_ptr<adsdk::AdmobAd> interstitialAd;
  std::shared_ptr<adsdk::AdmobAd> rewardedAd;

  // Main thread, by the owning ad manager when it is created.
  void Bind(engine::World& world);

  void Initialized();
  void RequestAndLoadInterstitialAd();
  void RequestAndLoadRewardedAd();
  void RequestBannerAd();
  bool IsInterstitialReady() const;
  bool IsRewardedAdReady() const;
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void ShowBannerAd(bool show);

 private:
  void HandleInitCompleteAction(adsdk::AdmobInitStatus initstatus);
  adsdk::AdmobRequest CreateAdRequest() const;
  adsdk::AdmobSdk* Sdk() const;
  // The SDK-thread listener that raises `lists` for the events of one kind's table column.
  adsdk::AdmobAd::Listener Subscribe(AdmobAdEvent Admob::*lists, bool rewarded);

  MainThreadRelay relay_;
  // Replaced rewarded ads, kept so that their late reports still reach RewardedAdEvent.
  std::vector<std::shared_ptr<adsdk::AdmobAd>> retiredRewarded_;
};

}  // namespace AdNetwork::Core
