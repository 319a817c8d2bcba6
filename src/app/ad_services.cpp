#include "app/ad_services.h"

#include "ads/ad_manager.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/admob_stand_in.h"
#include "platform/ads/load_policy.h"
#include "platform/ads/startapp_stand_in.h"
#include "platform/ads/video_ads_stand_in.h"
#include "platform/device/url_opener.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/finger_press.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace app {

namespace {

// The phone's screen in the phone scene, where a banner may lie without covering the keys.
constexpr const char* kPhoneScreen = "/Phone/Screen";
// Where a test ad's "Learn more" leads: it has no advertiser, but the press shows.
constexpr const char* kTestAdLink = "https://example.com/test-ad";

}  // namespace

AdServices::AdServices(engine::World& world, Backend backend, unsigned seed) : world_(world) {
  screen_ = std::make_shared<adsdk::AdScreen>(world);
  FitToPhone(backend == Backend::TestAds);
  if (backend == Backend::Simulated) {
    auto scripted = std::make_shared<adsdk::ScriptedLoads>();
    // The raw pointer keeps the concrete type for the `ads` command; policy_ owns the object. It
    // stays null for the other backends, which is how AddHandlers knows to leave that command out.
    scripted_ = scripted.get();
    policy_ = scripted;
  } else if (backend == Backend::NoSdk) {
    policy_ = std::make_shared<adsdk::NoSdkLoads>();
  } else {
    auto test = std::make_shared<adsdk::TestAdLoads>(seed);
    testLoads_ = test.get();
    policy_ = test;
    world.services().Provide(testLoads_);
  }
  admob_ = std::make_unique<adsdk::AdmobStandIn>(world, policy_, screen_);
  videoAds_ = std::make_unique<adsdk::VideoAdsStandIn>(world, policy_, screen_);
  startapp_ = std::make_unique<adsdk::StartappStandIn>(world, policy_, screen_);
  world.services().Provide<adsdk::AdmobSdk>(admob_.get());
  world.services().Provide<adsdk::VideoAdsSdk>(videoAds_.get());
  world.services().Provide<adsdk::StartappSdk>(startapp_.get());
}

AdServices::~AdServices() {
  Detach();
}

// The destructor calls this too, so it can run a second time after an explicit call. The cores let
// go before the screen they share.
void AdServices::Detach() {
  if (admob_) admob_->core().Detach();
  if (videoAds_) videoAds_->core().Detach();
  if (startapp_) startapp_->core().Detach();
  if (screen_) screen_->Detach();
}

void AdServices::FitToPhone(bool linkOnLearnMore) {
  engine::World* world = &world_;
  // The callbacks look their objects up at each call, not here: this runs in the constructor, and
  // scene objects come and go with their scenes.
  auto closeLook = [] {
    auto* ads = AdManager::Instance();
    auto* close = ads && ads->internalAd.close
                      ? ads->internalAd.close->gameObject().GetComponent<ui::Image>()
                      : nullptr;
    return close ? close->sprite : nullptr;
  };
  adsdk::AdScreen::LearnMore learnMore;
  if (linkOnLearnMore) {
    learnMore = [world](adsdk::Network) {
      if (auto* urls = world->services().Find<device::UrlOpener>()) urls->Open(kTestAdLink);
    };
  }
  // Without the phone's screen in the world, or without a rect on it, the answer is nullopt rather
  // than an empty rect.
  auto bannerArea = [world]() -> std::optional<ui::Rect> {
    auto* screen = world->Find(kPhoneScreen);
    auto* rect = screen ? screen->GetComponent<ui::RectTransform>() : nullptr;
    return rect ? std::optional(rect->CanvasRect()) : std::nullopt;
  };
  screen_->Fit(closeLook, std::move(learnMore), bannerArea);
}

void AdServices::Settle() {
  admob_->core().Settle();
  videoAds_->core().Settle();
  startapp_->core().Settle();
}

void AdServices::AddHandlers(RunnerHost& host) {
  auto& h = host.handlers;
  if (scripted_) {
    h["ads"] = [this](const Command& c) {
      auto network = adsdk::ParseNetwork(c.args[0]);
      auto kind = adsdk::ParseKind(c.args[1]);
      // A pair the network does not serve breaks the step before the script is touched.
      if (!network || !kind || !adsdk::Serves(*network, *kind)) {
        return StepResult::Break("ads: " + c.args[0] + " has no " + c.args[1] + " ads");
      }
      // Only the exact word "fill" makes the load succeed; any other third argument scripts no
      // fill.
      scripted_->Set(*network, *kind, c.args[2] == "fill");
      if (*network == adsdk::Network::VideoAds) videoAds_->FillChanged(*kind);
      return StepResult::Pass();
    };
  }
  h["ad close"] = [this](const Command&) {
    // The SDK's ad screen is tried first, and the house ad's button gets a finger press only if
    // nothing closed there, so one command closes one ad.
    bool done = screen_->Close();
    if (!done) {
      auto* ads = AdManager::Instance();
      done = ads && ads->internalAd.close && ui::PressAsFinger(world_, *ads->internalAd.close);
    }
    if (!done) return StepResult::Break("ad close: no ad on screen");
    // Listeners must have run before the step passes, or the scenario's next step could see the
    // state from before the close.
    Settle();
    return StepResult::Pass();
  };
  for (const auto& [word, ending] :
       {std::pair{"finish", adsdk::VideoEnd::Finished}, std::pair{"skip", adsdk::VideoEnd::Skipped},
        std::pair{"fail", adsdk::VideoEnd::Failed}}) {
    // The handler outlives this loop, so it captures its own copies: "finish" becomes the command
    // "ad finish" with VideoEnd::Finished.
    std::string name = word;
    adsdk::VideoEnd end = ending;  // a structured binding is not captured by every compiler
    h["ad " + name] = [this, name, end](const Command&) {
      // There is no fallback here: with a house ad up and no video, the step breaks.
      if (!screen_->EndVideo(end)) {
        return StepResult::Break("ad " + name + ": no video ad on screen");
      }
      Settle();
      return StepResult::Pass();
    };
  }
  h["ad click"] = [this](const Command&) {
    bool done = screen_->Click();
    if (!done) {
      auto* ads = AdManager::Instance();
      done = ads && ads->internalAd.action && ui::PressAsFinger(world_, *ads->internalAd.action);
    }
    if (!done) return StepResult::Break("ad click: no ad on screen");
    Settle();
    return StepResult::Pass();
  };
}

}  // namespace app
