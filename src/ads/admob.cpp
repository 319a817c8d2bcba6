/*
 * Runs AdMob's start-up, then holds one current interstitial, rewarded ad and banner, each
 * replaced by a new object on every request. A new ad gets its listener before it is loaded, so
 * that no early report is missed. SDK events pass through the relay to the main thread, where
 * ListFor picks the list to raise. Bind must come first: without a world Sdk gives null and the
 * requests do nothing.
 */
#include "ads/admob.h"

#include "platform/engine/trim.h"
#include "platform/engine/world.h"

namespace AdNetwork::Core {

void Admob::Bind(engine::World& world) {
  relay_.Bind(world);
}

adsdk::AdmobSdk* Admob::Sdk() const {
  return relay_.world() ? relay_.world()->services().Find<adsdk::AdmobSdk>() : nullptr;
}

void Admob::Initialized() {
  auto* sdk = Sdk();
  if (!sdk) return;
  // Set before start-up, so the tag is already in place when the first loads go out.
  sdk->SetRequestConfiguration(childDirected ? adsdk::ChildDirectedTag::True
                                             : adsdk::ChildDirectedTag::False);
  // The completion comes on the SDK's thread, where this adapter may already be gone: it only
  // hands the guarded first loads to the SDK's main-thread executor.
  auto guard = relay_.Guard([this] { HandleInitCompleteAction({}); });
  sdk->Initialize([sdk, guard](adsdk::AdmobInitStatus) { sdk->RunOnMainThread(guard); });
}

// On the main thread, at the SDK's update after its start-up completed; the status is ignored.
void Admob::HandleInitCompleteAction(adsdk::AdmobInitStatus) {
  RequestAndLoadInterstitialAd();
  RequestAndLoadRewardedAd();
  RequestBannerAd();
  // Keeps the start-up banner off the screen until ShowBannerAd(true) is called.
  if (bannerView) bannerView->Hide();
}

adsdk::AdmobRequest Admob::CreateAdRequest() const {
  adsdk::AdmobRequest request;
  request.keywords.push_back(keyword);
  request.childDirected = childDirected;
  request.extras.emplace_back("color_bg", "9B30FF");
  return request;
}

namespace {

// Which list an SDK event raises for one kind; null where the kind has none.
engine::ListenerList* ListFor(AdmobAdEvent& e, adsdk::AdmobEvent event, bool rewarded) {
  using E = adsdk::AdmobEvent;
  // For example, Closed gives OnAdClosedEvent for either kind, while LeavingApplication with
  // rewarded true gives null, and Subscribe then raises nothing.
  switch (event) {
    case E::Loaded:
      return &e.OnAdLoadedEvent;
    case E::FailedToLoad:
      return &e.OnAdFailedToLoadEvent;
    case E::Opening:
      return &e.OnAdOpeningEvent;
    case E::FailedToShow:
      return rewarded ? &e.OnAdFailedToShowEvent : nullptr;
    case E::Closed:
      return &e.OnAdClosedEvent;
    case E::LeavingApplication:
      return rewarded ? nullptr : &e.OnAdLeavingApplicationEvent;
    case E::UserEarnedReward:
      return rewarded ? &e.OnUserEarnedRewardEvent : nullptr;
  }
  return nullptr;
}

}  // namespace

adsdk::AdmobAd::Listener Admob::Subscribe(AdmobAdEvent Admob::*lists, bool rewarded) {
  auto send = relay_.Sender();
  // The outer callable runs on the SDK's thread and only posts. The list is looked up and invoked
  // in the inner one, on the main thread, with the member pointer applied to this adapter at that
  // moment.
  return [this, send, lists, rewarded](adsdk::AdmobEvent event) {
    send([this, lists, rewarded, event] {
      if (auto* list = ListFor(this->*lists, event, rewarded)) list->Invoke();
    });
  };
}

void Admob::RequestAndLoadInterstitialAd() {
  auto* sdk = Sdk();
  if (!sdk) return;
  std::string id = engine::Trim(interstitialId);
  // The old interstitial is destroyed before it is replaced, so a request made while one is loaded
  // gives that one up; readiness then depends on the new ad.
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = sdk->CreateInterstitial(id);
  interstitialAd->SetListener(Subscribe(&Admob::InterstitialAdEvent, false));
  interstitialAd->Load(CreateAdRequest());
}

void Admob::RequestAndLoadRewardedAd() {
  auto* sdk = Sdk();
  if (!sdk) return;
  std::string id = engine::Trim(rewardedId);
  // The rewarded ad has no destroy: an earlier one keeps loading and reporting.
  if (rewardedAd) retiredRewarded_.push_back(rewardedAd);
  // From here IsRewardedAdReady asks only the new ad, even though a retired one may still raise
  // OnAdLoadedEvent.
  rewardedAd = sdk->CreateRewarded(id);
  rewardedAd->SetListener(Subscribe(&Admob::RewardedAdEvent, true));
  rewardedAd->Load(CreateAdRequest());
}

void Admob::RequestBannerAd() {
  auto* sdk = Sdk();
  if (!sdk) return;
  std::string id = engine::Trim(bannerId);
  if (bannerView) bannerView->Destroy();
  // A bannerSize of 3 gives Leaderboard; a stored 7 would match no case and leave adSize as the
  // last request set it. Size and position are passed when the view is created, so changing either
  // field takes effect at the next request.
  switch (bannerSize) {
    case BannerSize::Banner:
      adSize = adsdk::AdmobSize::Banner;
      break;
    case BannerSize::SmartBanner:
      adSize = adsdk::AdmobSize::SmartBanner;
      break;
    case BannerSize::IABBanner:
      adSize = adsdk::AdmobSize::IABBanner;
      break;
    case BannerSize::Leaderboard:
      adSize = adsdk::AdmobSize::Leaderboard;
      break;
    case BannerSize::MediumRectangle:
      adSize = adsdk::AdmobSize::MediumRectangle;
      break;
    default:
      break;  // outside the table: the previous size stays
  }
  bannerView = sdk->CreateBanner(id, adSize, bannerPosition);
  bannerView->SetListener(Subscribe(&Admob::BannerAdEvent, false));
  bannerView->Load(CreateAdRequest());
}

bool Admob::IsInterstitialReady() const {
  return interstitialAd && interstitialAd->IsLoaded();
}

bool Admob::IsRewardedAdReady() const {
  return rewardedAd && rewardedAd->IsLoaded();
}

void Admob::ShowInterstitialAd() {
  // Checked here as well as in the ad manager, for callers that use the adapter directly. A miss
  // starts a load but shows nothing, neither now nor when that load completes.
  if (IsInterstitialReady())
    interstitialAd->Show();
  else
    RequestAndLoadInterstitialAd();
}

void Admob::ShowRewardedAd() {
  if (IsRewardedAdReady())
    rewardedAd->Show();
  else
    RequestAndLoadRewardedAd();
}

void Admob::ShowBannerAd(bool show) {
  // A call before the first RequestBannerAd is dropped, not remembered for the banner created
  // later.
  if (!bannerView) return;
  if (show)
    bannerView->Show();
  else
    bannerView->Hide();
}

}  // namespace AdNetwork::Core
