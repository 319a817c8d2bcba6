// The one entry point through which the app asks for advertising: the interstitial and rewarded
// waterfalls over AdMob, the video-ad network, Startapp and the house ad, splash and banners.
#pragma once

#include "ads/admob.h"
#include "ads/internal_ad.h"
#include "ads/startapp.h"
#include "ads/video_ads.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/listener_list.h"

class AdManager : public engine::Component {
 public:
  enum class BannerType { AdmobBanner = 0, StartAppBanner = 1 };

  AdNetwork::Core::Admob admob;
  AdNetwork::Core::VideoAds videoAds;
  AdNetwork::Core::Startapp startapp;
  AdNetwork::Core::InternalAd internalAd;
  engine::ListenerList AdRewardEvent;
  engine::ListenerList AdCloseEvent;
  bool splashAd = false;

  // The live ad manager, or null while none is.
  static AdManager* Instance() { return instance_.Get(); }

  void Initialized();
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void ShowBannerAd(bool show, BannerType type);
  bool IsInterstitialReady() const;
  bool IsRewardedAdReady() const;
  void ShowSplashAd();
  void CloseInternalAd();
  void HandleAdClose();
  void HandleAdReward();
  void RequestAdmobInterstitial();
  void RequestAdmobRewardedAd();
  void RequestAdmobBannerAd();
  void RequestStartappInterstitial();
  void RequestStartappRewardedAd();
  void RequestStartappBannerAd();

 protected:
  void OnCreate() override;
  bool WantsFrame() const override { return false; }

 private:
  static engine::Handle<AdManager> instance_;
};
