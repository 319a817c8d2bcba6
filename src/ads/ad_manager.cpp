/*
 * Chooses the source for each ad request: AdMob first, then the video-ad network, then Startapp,
 * with the house ad as the last resort for interstitials only. OnCreate has to run before
 * Initialized, because the network adapters find their SDKs through the world bound there. Close
 * and reward reports come back through HandleAdClose and HandleAdReward, which raise the two
 * public lists.
 */
#include "ads/ad_manager.h"

#include "platform/engine/game_object.h"

engine::Handle<AdManager> AdManager::instance_;

void AdManager::OnCreate() {
  // A second manager destroys its own object and leaves the first in place; the early return also
  // keeps its adapters unbound, so their SDK lookups give null.
  if (instance_ && instance_.Get() != this) {
    gameObject().Destroy();
    return;
  }
  instance_ = this;
  gameObject().SurviveSceneChange();
  admob.Bind(world());
  videoAds.Bind(world());
  startapp.Bind(world());
  internalAd.Bind(world());
}

void AdManager::Initialized() {
  admob.Initialized();
  videoAds.Initialized();
  startapp.Initialized();
}

void AdManager::ShowInterstitialAd() {
  if (admob.IsInterstitialReady()) {
    admob.ShowInterstitialAd();
    return;
  }
  if (videoAds.IsVideoAdReady()) {
    videoAds.ShowVideoAd();
  } else if (startapp.IsInterstitialReady()) {
    startapp.ShowInterstitialAd();
  } else {
    // With no entry to show, nothing would ever close: release whoever waits at once.
    if (!internalAd.ShowAd()) AdCloseEvent.Invoke();
    if (!admob.IsInterstitialReady()) admob.RequestAndLoadInterstitialAd();
    startapp.RequestInterstitialAd();
    return;
  }
  // A later source served this call, so AdMob loads again to be first in line next time.
  if (!admob.IsInterstitialReady()) admob.RequestAndLoadInterstitialAd();
}

void AdManager::ShowRewardedAd() {
  if (admob.IsRewardedAdReady()) {
    admob.ShowRewardedAd();
    return;
  }
  if (videoAds.IsRewardedAdReady()) {
    videoAds.ShowRewardedAd();
  } else if (startapp.IsRewardedAdReady()) {
    startapp.ShowRewardedAd();
  } else {
    // Rewarded ads have no house fallback: nothing is shown and neither event is raised here, only
    // new loads start.
    if (!admob.IsRewardedAdReady()) admob.RequestAndLoadRewardedAd();
    startapp.RequestRewardedAd();
    return;
  }
  if (!admob.IsRewardedAdReady()) admob.RequestAndLoadRewardedAd();
}

void AdManager::ShowBannerAd(bool show, BannerType type) {
  switch (type) {
    case BannerType::AdmobBanner:
      admob.ShowBannerAd(show);
      break;
    case BannerType::StartAppBanner:
      startapp.ShowBannerAd(show);
      break;
    default:
      break;
  }
}

bool AdManager::IsInterstitialReady() const {
  // The house ad is left out, so false does not mean that ShowInterstitialAd would show nothing.
  return admob.IsInterstitialReady() || videoAds.IsVideoAdReady() || startapp.IsInterstitialReady();
}

bool AdManager::IsRewardedAdReady() const {
  return admob.IsRewardedAdReady() || videoAds.IsRewardedAdReady() || startapp.IsRewardedAdReady();
}

void AdManager::ShowSplashAd() {
  if (splashAd) return;
  // Set before the call, so a splash that Startapp declines because useSplashAd is off still
  // counts as the one showing.
  splashAd = true;
  startapp.ShowSplashAd();
}

void AdManager::CloseInternalAd() {
  internalAd.CloseAd();
  // Raised without waiting for the panel's outro callback.
  AdCloseEvent.Invoke();
}

void AdManager::HandleAdClose() {
  AdCloseEvent.Invoke();
}

void AdManager::HandleAdReward() {
  AdRewardEvent.Invoke();
}

void AdManager::RequestAdmobInterstitial() {
  admob.RequestAndLoadInterstitialAd();
}
void AdManager::RequestAdmobRewardedAd() {
  admob.RequestAndLoadRewardedAd();
}
void AdManager::RequestAdmobBannerAd() {
  admob.RequestBannerAd();
}
void AdManager::RequestStartappInterstitial() {
  startapp.RequestInterstitialAd();
}
void AdManager::RequestStartappRewardedAd() {
  startapp.RequestRewardedAd();
}
void AdManager::RequestStartappBannerAd() {
  startapp.RequestBannerAd();
}
