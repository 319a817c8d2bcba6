// The simulated ad networks: a load reports exactly one frame after it starts and on the SDK's
// own thread, the video network loads by itself, and a shown ad covers the whole window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_screen.h"
#include "platform/ads/admob_stand_in.h"
#include "platform/ads/load_policy.h"
#include "platform/ads/startapp_stand_in.h"
#include "platform/ads/video_ads_stand_in.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace adsdk {
namespace {

struct Rig {
  engine::World world;
  std::shared_ptr<ScriptedLoads> loads = std::make_shared<ScriptedLoads>();
  std::shared_ptr<AdScreen> screen = std::make_shared<AdScreen>(world);
  AdmobStandIn admob{world, loads, screen};
  VideoAdsStandIn videoAds{world, loads, screen};
  StartappStandIn startapp{world, loads, screen};
  Rig() { world.trace().KeepLines(true); }
  ~Rig() { screen->Detach(); }
  std::vector<std::string> Ads() {
    std::vector<std::string> out;
    for (auto& l : world.trace().Lines()) {
      if (l.kind == "ad") out.push_back(std::to_string(l.frame) + " " + l.detail);
    }
    return out;
  }
};

// Collects what an ad object reports, with the thread it came on.
struct Reports {
  std::mutex mutex;
  std::vector<AdmobEvent> events;
  std::vector<bool> offMain;
  std::thread::id main = std::this_thread::get_id();
  AdmobAd::Listener Listener() {
    return [this](AdmobEvent e) {
      std::lock_guard lock(mutex);
      events.push_back(e);
      offMain.push_back(std::this_thread::get_id() != main);
    };
  }
};

TEST(SimulatedAdmob, ALoadReportsOneFrameLaterOnTheSdkThread) {
  for (bool fill : {true, false}) {
    Rig rig;
    rig.loads->Set(Network::Admob, AdKind::Interstitial, fill);
    rig.world.Frame();  // frame 1
    Reports reports;
    auto ad = rig.admob.CreateInterstitial("unit");
    ad->SetListener(reports.Listener());
    ad->Load({});
    // Settling the queue between frames must not bring the report early.
    rig.admob.core().Settle();
    EXPECT_FALSE(ad->IsLoaded());
    rig.world.Frame();  // frame 2
    EXPECT_EQ(ad->IsLoaded(), fill);
    std::lock_guard lock(reports.mutex);
    EXPECT_EQ(reports.events,
              std::vector<AdmobEvent>{fill ? AdmobEvent::Loaded : AdmobEvent::FailedToLoad});
    EXPECT_EQ(reports.offMain, std::vector<bool>{true});
    std::string line = std::string("2 admob.interstitial.") + (fill ? "loaded" : "failed");
    EXPECT_EQ(rig.Ads().back(), line);
  }
}

// A report asked for on the main thread (a child's tap, a failed splash) lands at the next
// queue drain in a deterministic run, however long the SDK thread takes over it.
TEST(SimulatedAdmob, AReportLandsAtTheNextDrainHoweverSlowTheSdkThread) {
  Rig rig;
  rig.world.Frame();  // frame 1
  StandInCore& core = rig.admob.core();
  core.Report([&core] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    core.TraceFromSdk("slow.report");
  });
  rig.world.Frame();  // frame 2
  ASSERT_FALSE(rig.Ads().empty());
  EXPECT_EQ(rig.Ads().back(), "2 admob.slow.report");
}

TEST(SimulatedAdmob, ShowingUsesTheAdUpAndClosingReportsClosed) {
  Rig rig;
  rig.loads->Set(Network::Admob, AdKind::Interstitial, true);
  Reports reports;
  auto ad = rig.admob.CreateInterstitial("unit");
  ad->SetListener(reports.Listener());
  ad->Load({});
  rig.world.Frame();
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(rig.screen->ShownNetwork(), Network::Admob);
  ASSERT_TRUE(rig.screen->Close());
  rig.admob.core().Settle();
  std::lock_guard lock(reports.mutex);
  EXPECT_EQ(reports.events,
            (std::vector<AdmobEvent>{AdmobEvent::Loaded, AdmobEvent::Opening, AdmobEvent::Closed}));
}

TEST(AdScreen, AShownAdTakesEveryTouch) {
  Rig rig;
  auto& phone = rig.world.CreateRoot("Phone");
  auto& rect = phone.AddComponent<ui::RectTransform>();
  rect.size = {300, 300};
  auto& key = phone.AddComponent<ui::Button>();
  phone.AddComponent<ui::Image>();
  rig.world.Frame();
  ui::Vec2 middle = rect.CanvasRect().Center();
  EXPECT_EQ(ui::HitTest(rig.world, middle), &key);
  rig.screen->Show(FullScreenAd{});
  rig.world.Frame();
  EXPECT_NE(ui::HitTest(rig.world, middle), &key);
  rig.screen->Close();
  rig.world.Frame();
  EXPECT_EQ(ui::HitTest(rig.world, middle), &key);
}

// A video ad's own controls are clear of the phone's keys: presses where the keys and the
// window's bottom corners are end nothing; the controls themselves still do.
TEST(AdScreen, VideoControlsLieAwayFromThePhoneKeys) {
  Rig rig;
  std::vector<VideoEnd> ends;
  FullScreenAd ad;
  ad.video = true;
  ad.onVideoEnd = [&](VideoEnd end) { ends.push_back(end); };
  rig.screen->Show(ad);
  rig.world.Frame();
  for (ui::Vec2 at : {ui::Vec2{290, 1760}, ui::Vec2{790, 1760}, ui::Vec2{220, 1785},
                      ui::Vec2{860, 1785}, ui::Vec2{60, 1880}, ui::Vec2{1020, 1880}}) {
    ui::ClickAt(rig.world, at);
  }
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(rig.screen->Showing());
  engine::GameObject* skip = rig.world.Find("/AdScreen/TestAd/skip");
  ASSERT_NE(skip, nullptr);
  ui::Rect r = skip->GetComponent<ui::RectTransform>()->CanvasRect();
  EXPECT_LT(r.y + r.height, 1400) << "well above the keys";
  EXPECT_TRUE(ui::ClickAt(rig.world, r.Center()));
  EXPECT_EQ(ends, std::vector<VideoEnd>{VideoEnd::Skipped});
}

// A toddler gets out of every full-screen ad: its close is at least 120 px square on the
// phone-sized window (half the canvas: 240 units), far from the phone's keys at the bottom.
// The house ad's close comes from the scene; the test ads' from the ad screen.
TEST(AdScreen, EveryCloseIsAToddlersTargetAwayFromTheKeys) {
  constexpr float kToddler = 240;
  const ui::Rect keys{0, 1620, 1080, 300};  // both keys and the window's bottom corners
  auto clear = [&](const ui::Rect& r) { return r.y + r.height <= keys.y; };

  Rig rig;
  rig.screen->Show(FullScreenAd{});
  rig.world.Frame();
  engine::GameObject* close = rig.world.Find("/AdScreen/TestAd/close");
  ASSERT_NE(close, nullptr);
  ui::Rect r = close->GetComponent<ui::RectTransform>()->CanvasRect();
  EXPECT_GE(r.width, kToddler);
  EXPECT_GE(r.height, kToddler);
  EXPECT_TRUE(clear(r)) << r.y;
  EXPECT_TRUE(ui::ClickAt(rig.world, r.Center()));
  EXPECT_FALSE(rig.screen->Showing());

  std::ifstream file(std::string(TINYPHONE_SOURCE_DIR) + "/assets/scenes/ads.json");
  auto scene = nlohmann::json::parse(file);
  const nlohmann::json* house = nullptr;
  for (auto& child : scene["objects"][0]["children"][0]["children"]) {
    if (child["name"] == "close") house = &child;
  }
  ASSERT_NE(house, nullptr) << "the house ad's close";
  auto size = (*house)["components"][0]["size"];
  EXPECT_GE(size[0].get<float>(), kToddler);
  EXPECT_GE(size[1].get<float>(), kToddler);
  auto position = (*house)["components"][0]["position"];
  EXPECT_LE(position[1].get<float>() + size[1].get<float>() / 2, keys.y);  // from the top edge
}

// Banners lie inside the area the app gives (the phone's screen), never over the keys below it;
// "Learn more" does what the app says besides telling the network.
TEST(AdScreen, BannersLieInTheirAreaAndLearnMoreIsHeard) {
  const ui::Rect area{60, 170, 960, 1450};
  std::vector<Network> learned;
  Rig rig;
  rig.screen->Fit(
      {}, [&](Network n) { learned.push_back(n); }, [&] { return std::optional(area); });
  rig.loads->Set(Network::Startapp, AdKind::Banner, true);
  auto banner = rig.startapp.CreateBanner();
  for (auto position : {StartappBannerPosition::Bottom, StartappBannerPosition::Top}) {
    rig.screen->RemoveBanner(Network::Startapp);
    banner->ShowInPosition(position);
    rig.world.Frame();
    engine::GameObject* strip = rig.world.Find("/AdScreen/Banner_startapp");
    ASSERT_NE(strip, nullptr);
    ui::Rect r = strip->GetComponent<ui::RectTransform>()->CanvasRect();
    EXPECT_GE(r.x, area.x);
    EXPECT_GE(r.y, area.y);
    EXPECT_LE(r.x + r.width, area.x + area.width);
    EXPECT_LE(r.y + r.height, area.y + area.height);
    bool bottom = position == StartappBannerPosition::Bottom;
    EXPECT_FLOAT_EQ(bottom ? r.y + r.height : r.y, bottom ? area.y + area.height : area.y);
  }
  FullScreenAd ad;
  ad.network = Network::Admob;
  rig.screen->Show(ad);
  rig.world.Frame();
  engine::GameObject* action = rig.world.Find("/AdScreen/TestAd/card/action");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(
      ui::ClickAt(rig.world, action->GetComponent<ui::RectTransform>()->CanvasRect().Center()));
  EXPECT_EQ(learned, std::vector<Network>{Network::Admob});
}

class Recorder : public VideoAdsListener {
 public:
  void OnAdsReady(const std::string& id) override { Add("ready " + id); }
  void OnAdsDidError(const std::string&) override { Add("error"); }
  void OnAdsDidStart(const std::string& id) override { Add("start " + id); }
  void OnAdsDidFinish(const std::string& id, VideoEnd end) override {
    Add("end " + id + " " + std::to_string(static_cast<int>(end)));
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(seen_, {});
  }

 private:
  void Add(std::string s) {
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(s));
  }
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

TEST(SimulatedVideoAds, PlacementsLoadByThemselvesAndAgainAfterEachShow) {
  Rig rig;
  auto recorder = std::make_shared<Recorder>();
  rig.loads->Set(Network::VideoAds, AdKind::Video, true);
  rig.videoAds.AddListener(recorder);
  rig.videoAds.Initialize("42", true);
  EXPECT_FALSE(rig.videoAds.IsReady("video"));
  rig.world.Frame();
  EXPECT_TRUE(rig.videoAds.IsReady("video"));
  EXPECT_FALSE(rig.videoAds.IsReady("rewardedVideo"));
  EXPECT_FALSE(rig.videoAds.IsReady(" video"));
  EXPECT_EQ(recorder->Take(), std::vector<std::string>{"ready video"});

  rig.videoAds.Show("video");
  EXPECT_FALSE(rig.videoAds.IsReady("video"));
  rig.videoAds.core().Settle();
  EXPECT_EQ(recorder->Take(), std::vector<std::string>{"start video"});
  rig.world.Frame();
  EXPECT_TRUE(rig.videoAds.IsReady("video")) << "ready again one frame after the show";
  rig.screen->EndVideo(VideoEnd::Skipped);
  rig.videoAds.core().Settle();
  auto seen = recorder->Take();
  EXPECT_EQ(seen.back(), "end video 1");

  // No fill empties the placement at once; fill again loads it one frame later.
  rig.loads->Set(Network::VideoAds, AdKind::Video, false);
  rig.videoAds.FillChanged(AdKind::Video);
  EXPECT_FALSE(rig.videoAds.IsReady("video"));
  rig.loads->Set(Network::VideoAds, AdKind::Video, true);
  rig.videoAds.FillChanged(AdKind::Video);
  rig.world.Frame();
  EXPECT_TRUE(rig.videoAds.IsReady("video"));
}

// A stand-in (or an ad object) destroyed while its reports are still to land gets nothing
// called on it, and the world goes on; the address sanitizer sees any call into freed memory.
TEST(StandIns, WhatIsDestroyedBeforeItsReportsLandGetsNothing) {
  struct Case {
    const char* name;
    // Starts work, destroys something, and returns what still runs the world on afterwards.
    std::function<void(engine::World&, std::shared_ptr<ScriptedLoads>, std::shared_ptr<AdScreen>)>
        run;
  };
  const std::vector<Case> cases = {
      {"video ads gone while their first loads are due",
       [](engine::World& world, auto loads, auto screen) {
         auto ads = std::make_unique<VideoAdsStandIn>(world, loads, screen);
         ads->Initialize("42", true);
         ads.reset();
         world.Frame();
         world.Frame();
       }},
      {"video ads gone while their video plays",
       [](engine::World& world, auto loads, auto screen) {
         auto ads = std::make_unique<VideoAdsStandIn>(world, loads, screen);
         ads->Initialize("42", true);
         world.Frame();
         ads->Show("video");
         ads->core().Settle();
         ads.reset();
         EXPECT_TRUE(screen->EndVideo(VideoEnd::Finished));
         world.Frame();
       }},
      {"admob and its ads gone while their loads are due",
       [](engine::World& world, auto loads, auto screen) {
         auto admob = std::make_unique<AdmobStandIn>(world, loads, screen);
         auto interstitial = admob->CreateInterstitial("unit");
         auto banner = admob->CreateBanner("unit", AdmobSize::Banner, AdmobPosition::Bottom);
         interstitial->Load({});
         banner->Load({});
         admob.reset();
         interstitial.reset();
         banner.reset();
         world.Frame();
         world.Frame();
       }},
      {"a banner dropped by its adapter while its load is due",
       [](engine::World& world, auto loads, auto screen) {
         AdmobStandIn admob(world, loads, screen);
         auto banner = admob.CreateBanner("unit", AdmobSize::Banner, AdmobPosition::Bottom);
         banner->Load({});
         banner.reset();
         world.Frame();
         world.Frame();
         EXPECT_FALSE(screen->BannerShown(Network::Admob)) << "a dropped banner was drawn";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    auto loads = std::make_shared<ScriptedLoads>();
    for (auto kind : {AdKind::Video, AdKind::Interstitial, AdKind::Banner})
      for (auto network : {Network::Admob, Network::VideoAds}) loads->Set(network, kind, true);
    auto screen = std::make_shared<AdScreen>(world);
    c.run(world, loads, screen);
    EXPECT_FALSE(world.queue().HasPending());
    EXPECT_FALSE(world.failure());
    screen->Detach();
  }
}

TEST(SimulatedStartapp, SplashShowsOnlyWhenItFills) {
  for (bool fill : {true, false}) {
    Rig rig;
    rig.loads->Set(Network::Startapp, AdKind::Splash, fill);
    rig.startapp.ShowSplash({StartappTheme::Ocean, StartappOrientation::Portrait});
    EXPECT_EQ(rig.screen->Showing(), fill);
    EXPECT_EQ(rig.Ads().front(), "0 startapp.splash.show theme=ocean orientation=portrait");
  }
}

TEST(SimulatedStartapp, ABannerShowsAtItsPositionAndHides) {
  Rig rig;
  rig.loads->Set(Network::Startapp, AdKind::Banner, true);
  auto banner = rig.startapp.CreateBanner();
  banner->ShowInPosition(StartappBannerPosition::Top);
  EXPECT_TRUE(rig.screen->BannerShown(Network::Startapp));
  banner->Hide();
  EXPECT_FALSE(rig.screen->BannerShown(Network::Startapp));
  EXPECT_EQ(rig.Ads(),
            (std::vector<std::string>{"0 startapp.banner.create", "0 startapp.banner.show top",
                                      "0 startapp.banner.hide"}));
}

}  // namespace
}  // namespace adsdk
