/*
 * Describes the ad types to a registry by name: the texts that stand for enum values, the members
 * of records and components, and the manager's methods that can be called. RegisterAdTypes is the
 * way in; it registers enums, then event records, then the settings of each ad source, the house
 * ads, the manager and the test settings. No ad is loaded or shown here, as the entries only hand
 * over names, member pointers and one extra check. That check, added by RequireFields, wraps one
 * already registered, so its order matters.
 */
#include "scenes/ad_types.h"

#include "ads/ad_manager.h"
#include "platform/ads/ad_kinds.h"
#include "platform/ads/startapp_sdk.h"
#include "platform/ads/test_ad_settings.h"
#include "platform/device/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/text.h"
#include "scenes/enum_entries.h"

namespace scenes {

namespace {

using AdNetwork::Core::Admob;
using AdNetwork::Core::AdmobAdEvent;
using AdNetwork::Core::InternalAd;
using AdNetwork::Core::Startapp;
using AdNetwork::Core::StartAppAdEvent;
using AdNetwork::Core::VideoAdEvent;
using AdNetwork::Core::VideoAds;

void RegisterEnums(Registry& r) {
  using P = adsdk::AdmobPosition;
  // The quoted names are separate from the C++ ones: positions start with a small letter here
  // (`topLeft` for P::TopLeft), while the sizes below keep their capital. Renaming an enumerator
  // leaves the text as it is.
  r.Enum<P>("AdmobPosition", {{"top", P::Top},
                              {"bottom", P::Bottom},
                              {"topLeft", P::TopLeft},
                              {"topRight", P::TopRight},
                              {"bottomLeft", P::BottomLeft},
                              {"bottomRight", P::BottomRight},
                              {"center", P::Center}});
  using S = Admob::BannerSize;
  r.Enum<S>("BannerSize", {{"Banner", S::Banner},
                           {"SmartBanner", S::SmartBanner},
                           {"IABBanner", S::IABBanner},
                           {"Leaderboard", S::Leaderboard},
                           {"MediumRectangle", S::MediumRectangle}});
  using Z = adsdk::AdmobSize;  // the SDK's size a banner size maps to
  // Has the same five names as BannerSize but is another C++ type, so each needs its own entry; a
  // size added to one is not thereby added to the other.
  r.Enum<Z>("AdmobSize", {{"Banner", Z::Banner},
                          {"SmartBanner", Z::SmartBanner},
                          {"IABBanner", Z::IABBanner},
                          {"Leaderboard", Z::Leaderboard},
                          {"MediumRectangle", Z::MediumRectangle}});
  // The names come from a table in adsdk rather than a list here, so a change of spelling is made
  // in that table.
  r.Enum<adsdk::StartappTheme>("StartappTheme", EnumEntries(adsdk::kStartappThemeNames));
  r.Enum<adsdk::StartappOrientation>("StartappOrientation",
                                     EnumEntries(adsdk::kStartappOrientationNames));
  using B = adsdk::StartappBannerPosition;
  r.Enum<B>("StartappBannerPosition", {{"top", B::Top}, {"bottom", B::Bottom}});
  r.Enum<adsdk::StartappAdMode>("StartappAdMode", EnumEntries(adsdk::kStartappAdModeNames));
  using BT = AdManager::BannerType;
  r.Enum<BT>("BannerType",
             {{"AdmobBanner", BT::AdmobBanner}, {"StartAppBanner", BT::StartAppBanner}});
  // The registered name `AdNetwork` belongs to the enum adsdk::Network; it has nothing to do with
  // the C++ namespace AdNetwork that the using lines above draw on.
  r.Enum<adsdk::Network>("AdNetwork", EnumEntries(adsdk::kNetworkNames));
  r.Enum<adsdk::AdKind>("AdKind", EnumEntries(adsdk::kAdKindNames));
}

void RegisterEvents(Registry& r) {
  // One record serves every Admob event set, whichever field holds it. Each name repeats its
  // member's spelling exactly, as in `RaisAdClicked` further down, so correcting a member's name
  // alone would make the two differ.
  r.Record<AdmobAdEvent>("AdmobAdEvent")
      .Field("OnAdLoadedEvent", &AdmobAdEvent::OnAdLoadedEvent)
      .Field("OnAdFailedToLoadEvent", &AdmobAdEvent::OnAdFailedToLoadEvent)
      .Field("OnAdOpeningEvent", &AdmobAdEvent::OnAdOpeningEvent)
      .Field("OnAdFailedToShowEvent", &AdmobAdEvent::OnAdFailedToShowEvent)
      .Field("OnUserEarnedRewardEvent", &AdmobAdEvent::OnUserEarnedRewardEvent)
      .Field("OnAdClosedEvent", &AdmobAdEvent::OnAdClosedEvent)
      .Field("OnAdLeavingApplicationEvent", &AdmobAdEvent::OnAdLeavingApplicationEvent);
  r.Record<StartAppAdEvent>("StartAppAdEvent")
      .Field("RaisAdClicked", &StartAppAdEvent::RaisAdClicked)
      .Field("RaisAdLoadingFailed", &StartAppAdEvent::RaisAdLoadingFailed)
      .Field("RaisAdLoaded", &StartAppAdEvent::RaisAdLoaded)
      .Field("RaisAdShown", &StartAppAdEvent::RaisAdShown)
      .Field("RaisAdClosed", &StartAppAdEvent::RaisAdClosed)
      .Field("RaisAdVideoCompleted", &StartAppAdEvent::RaisAdVideoCompleted);
  r.Record<VideoAdEvent>("VideoAdEvent")
      .Field("OnAdsDidStart", &VideoAdEvent::OnAdsDidStart)
      .Field("OnAdsReady", &VideoAdEvent::OnAdsReady)
      .Field("OnAdsDidFinish", &VideoAdEvent::OnAdsDidFinish)
      .Field("OnAdsDidSkipped", &VideoAdEvent::OnAdsDidSkipped)
      .Field("OnAdsDidFailed", &VideoAdEvent::OnAdsDidFailed);
}

// A house-ad entry without its picture or its link would show an empty panel or a dead button.
void RequireFields(Registry& r, std::type_index type, std::vector<std::string> required) {
  // The starting point is the type registered for InternalAd::Ad whatever `type` says, so the
  // caller must pass that same type. This is a local value: changes to it count only once it is
  // handed back at the end.
  ValueType value = r.TypeOf<InternalAd::Ad>();
  // Kept aside before `check` is replaced, since the new check ends by calling the old one.
  auto inner = value.check;
  // Captures by value because the check is stored in the registry and runs long after this
  // function's arguments are gone.
  value.check = [inner, required](const Json& v, PrepareContext& ctx) -> Check {
    // A value that is not an object skips the extra rules and is left to the record's own check.
    if (v.is_object()) {
      for (const std::string& key : required) {
        // A null counts as missing, and the first gap in list order is the one reported: with
        // `sprite` set, `txtAction` null and no `link`, the answer is "missing field txtAction".
        if (!v.contains(key) || v[key].is_null()) return Fail("missing field " + key);
      }
      // The link goes to the device's browser: only a plain web address will do.
      if (v["link"].is_string()) {
        // Reject gives a reason or nothing; a reason becomes a failure placed under `link`.
        // Reading v["link"] relies on `link` being among the required names, as it is in the call
        // below, so that an entry without it has already failed. A link that is not a string is
        // left to the record's own check.
        if (auto why = device::UrlOpener::Reject(v["link"].get<std::string>())) {
          return Below("link", Fail(*why));
        }
      }
    }
    return inner(v, ctx);
  };
  r.Value(type, std::move(value));
}

}  // namespace

void RegisterAdTypes(Registry& r) {
  RegisterEnums(r);
  RegisterEvents(r);
  // Settings and event sets go in as Field, while bannerView, adSize, interstitialAd and
  // rewardedAd go in as Probe. Choose between the two with care when adding a member, as the
  // registry is told of them by different calls.
  r.Record<Admob>("Admob")
      .Field("interstitialId", &Admob::interstitialId)
      .Field("InterstitialAdEvent", &Admob::InterstitialAdEvent)
      .Field("bannerId", &Admob::bannerId)
      .Field("bannerSize", &Admob::bannerSize)
      .Field("bannerPosition", &Admob::bannerPosition)
      .Field("BannerAdEvent", &Admob::BannerAdEvent)
      .Field("rewardedId", &Admob::rewardedId)
      .Field("RewardedAdEvent", &Admob::RewardedAdEvent)
      .Field("keyword", &Admob::keyword)
      .Field("childDirected", &Admob::childDirected)
      .Probe("bannerView", &Admob::bannerView)
      .Probe("adSize", &Admob::adSize)
      .Probe("interstitialAd", &Admob::interstitialAd)
      .Probe("rewardedAd", &Admob::rewardedAd);
  // `VideoAdEvent` is here the name of a member, and above the name of the record type.
  // `RewardedAdEvent` likewise appears in three records, each time bound to that record's own
  // member.
  r.Record<VideoAds>("VideoAds")
      .Field("gameId", &VideoAds::gameId)
      .Field("testMode", &VideoAds::testMode)
      .Field("onAdsDidError", &VideoAds::onAdsDidError)
      .Field("videoPlacement", &VideoAds::videoPlacement)
      .Field("VideoAdEvent", &VideoAds::VideoAdEvent)
      .Field("rewardedPlacement", &VideoAds::rewardedPlacement)
      .Field("RewardedAdEvent", &VideoAds::RewardedAdEvent);
  r.Record<Startapp>("Startapp")
      .Field("useSplashAd", &Startapp::useSplashAd)
      .Field("theme", &Startapp::theme)
      .Field("orientation", &Startapp::orientation)
      .Field("bannerPosition", &Startapp::bannerPosition)
      .Field("BannerAdEvent", &Startapp::BannerAdEvent)
      .Field("InterstitialAdType", &Startapp::InterstitialAdType)
      .Field("InterstitialAdEvent", &Startapp::InterstitialAdEvent)
      .Field("RewardedAdEvent", &Startapp::RewardedAdEvent)
      .Probe("bannerAd", &Startapp::bannerAd)
      .Probe("interstitialAd", &Startapp::interstitialAd)
      .Probe("rewardedAd", &Startapp::rewardedAd);
  r.Record<InternalAd::Ad>("InternalAd.Ad")
      .Field("name", &InternalAd::Ad::name)
      .Field("sprite", &InternalAd::Ad::sprite)
      .Field("txtAction", &InternalAd::Ad::txtAction)
      .Field("link", &InternalAd::Ad::link);
  // Must follow the record above, whose check it reads and wraps. `name` is not in the list, so
  // this step does not ask for it.
  RequireFields(r, typeid(InternalAd::Ad), {"sprite", "txtAction", "link"});
  // `template` is a C++ keyword, so the member carries a trailing underscore while the registered
  // name does without it.
  r.Record<InternalAd>("InternalAd")
      .Field("template", &InternalAd::template_)
      .Field("image", &InternalAd::image)
      .Field("action", &InternalAd::action)
      .Field("text", &InternalAd::text)
      .Field("close", &InternalAd::close)
      .Field("ads", &InternalAd::ads);
  // The four settings members are of the kinds described above, and each Op ties a name to a
  // manager method. Renaming a method needs only the pointer changed here; changing the quoted
  // name changes what callers by name must use.
  r.Component<AdManager>("AdManager")
      .Field("admob", &AdManager::admob)
      .Field("videoAds", &AdManager::videoAds)
      .Field("startapp", &AdManager::startapp)
      .Field("internalAd", &AdManager::internalAd)
      .Field("AdRewardEvent", &AdManager::AdRewardEvent)
      .Field("AdCloseEvent", &AdManager::AdCloseEvent)
      .Probe("splashAd", &AdManager::splashAd)
      .Op("Initialized", &AdManager::Initialized)
      .Op("ShowInterstitialAd", &AdManager::ShowInterstitialAd)
      .Op("ShowRewardedAd", &AdManager::ShowRewardedAd)
      .Op("ShowBannerAd", &AdManager::ShowBannerAd)
      .Op("ShowSplashAd", &AdManager::ShowSplashAd)
      .Op("CloseInternalAd", &AdManager::CloseInternalAd)
      .Op("HandleAdClose", &AdManager::HandleAdClose)
      .Op("HandleAdReward", &AdManager::HandleAdReward)
      .Op("RequestAdmobInterstitial", &AdManager::RequestAdmobInterstitial)
      .Op("RequestAdmobRewardedAd", &AdManager::RequestAdmobRewardedAd)
      .Op("RequestAdmobBannerAd", &AdManager::RequestAdmobBannerAd)
      .Op("RequestStartappInterstitial", &AdManager::RequestStartappInterstitial)
      .Op("RequestStartappRewardedAd", &AdManager::RequestStartappRewardedAd)
      .Op("RequestStartappBannerAd", &AdManager::RequestStartappBannerAd);
  r.Record<adsdk::TestAdLoad>("TestAdLoad")
      .Field("network", &adsdk::TestAdLoad::network)
      .Field("kind", &adsdk::TestAdLoad::kind)
      .Field("fillChance", &adsdk::TestAdLoad::fillChance)
      .Field("seconds", &adsdk::TestAdLoad::seconds);
  // Kept apart from AdManager as a component of its own, with `loads` as its one field.
  r.Component<adsdk::TestAdSettings>("TestAdSettings")
      .Field("loads", &adsdk::TestAdSettings::loads);
}

}  // namespace scenes
