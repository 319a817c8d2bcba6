/*
 * Runs the Startapp splash and holds one current interstitial, rewarded ad and banner. Each
 * request parks the previous object in dropped_ and gives the new one its listener, which posts
 * events to the main thread, where ListFor chooses the list. Initialized makes its requests at
 * once, with no start-up callback to wait for.
 */
#include "ads/startapp.h"

#include "platform/device/device_log.h"
#include "platform/engine/world.h"

namespace AdNetwork::Core {

namespace {

// Null means the event is not passed on for that kind. Loaded on a banner gives null but on an
// interstitial gives RaisAdLoaded; VideoCompleted gives a list only when rewarded is true.
engine::ListenerList* ListFor(StartAppAdEvent& e, adsdk::StartappEvent event, bool banner,
                              bool rewarded) {
  using E = adsdk::StartappEvent;
  switch (event) {
    case E::Clicked:
      return &e.RaisAdClicked;
    case E::Loaded:
      return banner ? nullptr : &e.RaisAdLoaded;
    case E::LoadingFailed:
      return &e.RaisAdLoadingFailed;
    case E::Shown:
      return &e.RaisAdShown;
    case E::Closed:
      return banner ? nullptr : &e.RaisAdClosed;
    case E::VideoCompleted:
      return rewarded ? &e.RaisAdVideoCompleted : nullptr;
  }
  return nullptr;
}

}  // namespace

void Startapp::Bind(engine::World& world) {
  relay_.Bind(world);
}

adsdk::StartappSdk* Startapp::Sdk() const {
  return relay_.world() ? relay_.world()->services().Find<adsdk::StartappSdk>() : nullptr;
}

void Startapp::Debugs(const std::string& log) {
  if (!relay_.world()) return;
  if (auto* deviceLog = relay_.world()->services().Find<device::DeviceLog>()) {
    deviceLog->Write("StartApp : " + log);
  }
}

std::function<void(adsdk::StartappEvent)> Startapp::Subscribe(StartAppAdEvent Startapp::*lists,
                                                              Kind kind) {
  auto send = relay_.Sender();
  return [this, send, lists, kind](adsdk::StartappEvent event) {
    send([this, lists, kind, event] {
      // Kind::Interstitial sets neither flag, so it reports Loaded and Closed but not
      // VideoCompleted.
      if (auto* list = ListFor(this->*lists, event, kind == Kind::Banner, kind == Kind::Rewarded)) {
        list->Invoke();
      }
    });
  };
}

void Startapp::Initialized() {
  RequestInterstitialAd();
  RequestRewardedAd();
  RequestBannerAd();
}

void Startapp::ShowSplashAd() {
  // The once-only limit is the ad manager's splashAd flag, not a check here: a second direct call
  // would ask the SDK for another splash.
  if (!useSplashAd) return;
  auto* sdk = Sdk();
  if (!sdk) return;
  sdk->ShowSplash(adsdk::StartappSplashConfig{theme, orientation});
}

void Startapp::RequestInterstitialAd() {
  auto* sdk = Sdk();
  if (!sdk) return;
  // The parked ad keeps its listener, so if it is still on screen its Closed event reaches
  // InterstitialAdEvent, while readiness is already asked of the new ad.
  if (interstitialAd) dropped_.push_back(interstitialAd);
  interstitialAd = sdk->CreateInterstitial();
  interstitialAd->SetListener(Subscribe(&Startapp::InterstitialAdEvent, Kind::Interstitial));
  interstitialAd->Load(InterstitialAdType);
}

void Startapp::RequestRewardedAd() {
  auto* sdk = Sdk();
  if (!sdk) return;
  if (rewardedAd) dropped_.push_back(rewardedAd);
  // The rewarded ad is the same SDK type as the interstitial; the mode given to Load and
  // Kind::Rewarded in its listener set it apart.
  rewardedAd = sdk->CreateInterstitial();
  rewardedAd->SetListener(Subscribe(&Startapp::RewardedAdEvent, Kind::Rewarded));
  rewardedAd->Load(adsdk::StartappAdMode::Rewarded);
}

void Startapp::RequestBannerAd() {
  auto* sdk = Sdk();
  if (!sdk) return;
  if (bannerAd) dropped_.push_back(bannerAd);
  bannerAd = sdk->CreateBanner();
  // No load call follows for a banner; ShowBannerAd puts it on screen.
  bannerAd->SetListener(Subscribe(&Startapp::BannerAdEvent, Kind::Banner));
}

bool Startapp::IsInterstitialReady() const {
  return interstitialAd && interstitialAd->IsReady();
}

bool Startapp::IsRewardedAdReady() const {
  return rewardedAd && rewardedAd->IsReady();
}

void Startapp::ShowInterstitialAd() {
  if (IsInterstitialReady())
    interstitialAd->Show();
  else
    RequestInterstitialAd();
}

void Startapp::ShowRewardedAd() {
  if (IsRewardedAdReady())
    rewardedAd->Show();
  else
    RequestRewardedAd();
}

void Startapp::ShowBannerAd(bool show) {
  if (!bannerAd) return;
  // The position is read at each showing, so a changed bannerPosition applies from the next
  // ShowBannerAd(true).
  if (show)
    bannerAd->ShowInPosition(bannerPosition);
  else
    bannerAd->Hide();
}

}  // namespace AdNetwork::Core
