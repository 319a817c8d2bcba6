// The ad manager over the simulated networks: both waterfalls for every readiness combination,
// readiness, the splash once per run, banners, the house ad's choice and close, the singleton,
// and the video network's placement matching.
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_screen.h"
#include "platform/ads/admob_stand_in.h"
#include "platform/ads/load_policy.h"
#include "platform/ads/startapp_stand_in.h"
#include "platform/ads/video_ads_stand_in.h"
#include "platform/device/random.h"
#include "platform/engine/world.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using adsdk::AdKind;
using adsdk::Network;

struct AdsRig {
  engine::World world;
  std::shared_ptr<adsdk::ScriptedLoads> loads = std::make_shared<adsdk::ScriptedLoads>();
  std::shared_ptr<adsdk::AdScreen> screen = std::make_shared<adsdk::AdScreen>(world);
  adsdk::AdmobStandIn admob{world, loads, screen};
  adsdk::VideoAdsStandIn videoAds{world, loads, screen};
  adsdk::StartappStandIn startapp{world, loads, screen};
  // The fixed seed makes the house ad's choices the same on each run.
  device::Random random{7};
  AdManager* manager = nullptr;
  // Index of the first trace line that Asked looks at; Mark moves it to the end of the trace.
  size_t mark = 0;

  // The services are provided before the manager is added, and its ids are set before the first
  // frame runs, so neither is missing when that frame needs it.
  explicit AdsRig(int houseEntries = 3) {
    world.trace().KeepLines(true);
    world.services().Provide<adsdk::AdmobSdk>(&admob);
    world.services().Provide<adsdk::VideoAdsSdk>(&videoAds);
    world.services().Provide<adsdk::StartappSdk>(&startapp);
    world.services().Provide(&random);
    manager = &world.CreateRoot("AdManager").AddComponent<AdManager>();
    // The stray spaces and tab around the ids are deliberate: later tests expect `int-id`,
    // `rew-id`, `ban-id` and `42` in the trace without the leading blanks.
    manager->admob.interstitialId = "  int-id ";
    manager->admob.rewardedId = "\trew-id";
    manager->admob.bannerId = "ban-id  ";
    manager->videoAds.gameId = " 42 ";
    for (int i = 0; i < houseEntries; ++i) {
      // The texts differ from entry to entry ("Play 0", "Play 1"), which lets the house ad test
      // tell from the label which one was chosen.
      manager->internalAd.ads.push_back({"app" + std::to_string(i), nullptr,
                                         "Play " + std::to_string(i),
                                         "https://example.com/" + std::to_string(i)});
    }
    world.Frame();
  }
  ~AdsRig() { screen->Detach(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
  // Script the loads before calling this, since the first requests go out here. The five frames
  // give their reports time to arrive, and the mark then keeps these start-up requests out of what
  // Asked returns.
  void Start() {
    manager->Initialized();
    Frames(5);
    Mark();
  }
  void Mark() { mark = world.trace().Lines().size(); }
  // The ad lines since the mark that show an ad or ask AdMob or Startapp for one.
  std::vector<std::string> Asked() {
    std::vector<std::string> out;
    auto lines = world.trace().Lines();
    for (size_t i = mark; i < lines.size(); ++i) {
      const std::string& d = lines[i].detail;
      if (lines[i].kind != "ad") continue;
      // The first word names network, ad and action: "admob.interstitial.load int-id keyword=game"
      // becomes "admob.interstitial.load". With no space in the line, `find` gives npos and the
      // whole detail is kept.
      std::string head = d.substr(0, d.find(' '));
      bool show = head.ends_with(".show");
      // Loads of the video network are left out, so the expected lists below name it only where it
      // shows an ad.
      bool load = head.ends_with(".load") && !head.starts_with("videoads");
      if (show || load) out.push_back(head);
    }
    return out;
  }
  // Counts lines, not occurrences, over the whole trace whatever the mark says, so start-up is
  // included. The text may match anywhere in a line, so a short one also counts longer lines that
  // contain it.
  int Count(const std::string& text) {
    int n = 0;
    for (auto& l : world.trace().Lines()) n += l.detail.find(text) != std::string::npos;
    return n;
  }
};

// The order of the fields is the order of the flags in the tables' inner braces and in the scoped
// trace: "011" is AdMob not ready, the other two ready.
struct Readiness {
  bool admob, video, startapp;
};

// The rows fix the order AdMob, video network, Startapp, house ad. When AdMob is passed over, the
// replacement is shown first and AdMob is asked to load again afterwards; Startapp is asked again
// only when it was needed and had nothing either.
TEST(AdManagerWaterfall, InterstitialForEveryReadiness) {
  struct Row {
    Readiness ready;
    std::vector<std::string> asked;
  };
  const std::vector<std::string> admobOnly = {"admob.interstitial.show"};
  const Row rows[] = {
      {{true, true, true}, admobOnly},
      {{true, false, true}, admobOnly},
      {{true, true, false}, admobOnly},
      {{true, false, false}, admobOnly},
      {{false, true, true}, {"videoads.video.show", "admob.interstitial.load"}},
      {{false, true, false}, {"videoads.video.show", "admob.interstitial.load"}},
      {{false, false, true}, {"startapp.interstitial.show", "admob.interstitial.load"}},
      {{false, false, false},
       {"house.interstitial.show", "admob.interstitial.load", "startapp.interstitial.load"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.ready.admob << row.ready.video << row.ready.startapp);
    AdsRig rig;
    rig.loads->Set(Network::Admob, AdKind::Interstitial, row.ready.admob);
    rig.loads->Set(Network::VideoAds, AdKind::Video, row.ready.video);
    rig.loads->Set(Network::Startapp, AdKind::Interstitial, row.ready.startapp);
    rig.Start();
    // With nothing ready this is false, yet the call below still shows the house ad: readiness
    // speaks for the networks alone.
    EXPECT_EQ(rig.manager->IsInterstitialReady(),
              row.ready.admob || row.ready.video || row.ready.startapp);
    int closes = 0;
    rig.manager->AdCloseEvent.AddListener([&] { ++closes; });
    rig.manager->ShowInterstitialAd();
    EXPECT_EQ(rig.Asked(), row.asked);
    EXPECT_EQ(closes, 0) << "nothing closes before the child closes the ad";
  }
}

// Same order as for interstitials, but with no house ad at the end: when no network is ready
// nothing is shown, and AdMob and Startapp are only asked to load.
TEST(AdManagerWaterfall, RewardedForEveryReadiness) {
  struct Row {
    Readiness ready;
    std::vector<std::string> asked;
  };
  const std::vector<std::string> admobOnly = {"admob.rewarded.show"};
  const Row rows[] = {
      {{true, true, true}, admobOnly},
      {{true, false, false}, admobOnly},
      {{false, true, true}, {"videoads.rewarded.show", "admob.rewarded.load"}},
      {{false, false, true}, {"startapp.rewarded.show", "admob.rewarded.load"}},
      {{false, false, false}, {"admob.rewarded.load", "startapp.rewarded.load"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.ready.admob << row.ready.video << row.ready.startapp);
    AdsRig rig;
    rig.loads->Set(Network::Admob, AdKind::Rewarded, row.ready.admob);
    rig.loads->Set(Network::VideoAds, AdKind::Rewarded, row.ready.video);
    rig.loads->Set(Network::Startapp, AdKind::Rewarded, row.ready.startapp);
    rig.Start();
    EXPECT_EQ(rig.manager->IsRewardedAdReady(),
              row.ready.admob || row.ready.video || row.ready.startapp);
    EXPECT_FALSE(rig.manager->IsInterstitialReady()) << "the house ad does not count";
    rig.manager->ShowRewardedAd();
    EXPECT_EQ(rig.Asked(), row.asked);
  }
}

TEST(AdManager, SplashIsAskedForOncePerRun) {
  {
    // The block destroys this rig before the next is built, so the two managers, which compete for
    // one static instance, do not exist together.
    AdsRig rig;
    rig.Start();
    rig.manager->ShowSplashAd();
    rig.manager->ShowSplashAd();
    EXPECT_EQ(rig.Count("startapp.splash.show"), 1);
  }
  AdsRig off;
  off.manager->startapp.useSplashAd = false;
  off.manager->ShowSplashAd();
  // The flag is set even with the splash switched off, so it means the splash was dealt with, not
  // that one was shown.
  EXPECT_TRUE(off.manager->splashAd);
  EXPECT_EQ(off.Count("startapp.splash.show"), 0);
}

TEST(AdManager, BannersByType) {
  AdsRig rig;
  rig.loads->Set(Network::Admob, AdKind::Banner, true);
  rig.loads->Set(Network::Startapp, AdKind::Banner, true);
  rig.Start();
  EXPECT_FALSE(rig.screen->BannerShown(Network::Admob)) << "loaded hidden after start-up";
  rig.manager->ShowBannerAd(true, AdManager::BannerType::AdmobBanner);
  EXPECT_TRUE(rig.screen->BannerShown(Network::Admob));
  rig.manager->ShowBannerAd(false, AdManager::BannerType::AdmobBanner);
  EXPECT_FALSE(rig.screen->BannerShown(Network::Admob));
  rig.manager->ShowBannerAd(true, AdManager::BannerType::StartAppBanner);
  EXPECT_TRUE(rig.screen->BannerShown(Network::Startapp));
  rig.Mark();
  // A type the manager does not handle must do nothing at all: the trace is still as long as it
  // was at the mark.
  rig.manager->ShowBannerAd(true, static_cast<AdManager::BannerType>(2));
  EXPECT_EQ(rig.world.trace().Lines().size(), rig.mark);
}

// The users are children unless the scene says otherwise: the global configuration and
// every request say the same.
TEST(AdmobAdapter, ChildDirectedTreatmentFollowsTheSetting) {
  for (bool children : {true, false}) {
    SCOPED_TRACE(children);
    AdsRig rig;
    // Only the false case sets the field, so the true case also checks the default. It has to be
    // set before Start, which sends the global configuration.
    if (!children) rig.manager->admob.childDirected = false;
    rig.Start();
    EXPECT_EQ(rig.admob.requestConfiguration(),
              children ? adsdk::ChildDirectedTag::True : adsdk::ChildDirectedTag::False);
    std::string flag = children ? "childDirected=true" : "childDirected=false";
    rig.manager->RequestAdmobRewardedAd();
    rig.manager->RequestAdmobBannerAd();
    int loads = 0;
    for (auto& line : rig.world.trace().Lines()) {
      // The trailing space in ".load " picks out the requests, skipping AdMob lines such as
      // "admob.banner.create".
      if (!line.detail.starts_with("admob.") || line.detail.find(".load ") == std::string::npos)
        continue;
      ++loads;
      EXPECT_NE(line.detail.find(flag), std::string::npos) << line.detail;
    }
    // Without this floor the loop above would also pass if it had found no request to check.
    EXPECT_GE(loads, 5) << "the first three loads and the two asked for";
  }
}

TEST(AdmobAdapter, RequestsAndConfiguration) {
  AdsRig rig;
  rig.Start();
  EXPECT_EQ(rig.admob.requestConfiguration(), adsdk::ChildDirectedTag::True);
  EXPECT_EQ(rig.Count("admob.interstitial.load int-id keyword=game childDirected=true "
                      "color_bg=9B30FF"),
            1);
  EXPECT_EQ(rig.Count("admob.rewarded.load rew-id keyword=game"), 1);
  EXPECT_EQ(rig.Count("admob.banner.create ban-id"), 1);

  // The interstitial is destroyed on a new request; the rewarded ad is only replaced.
  rig.manager->RequestAdmobInterstitial();
  rig.manager->RequestAdmobRewardedAd();
  EXPECT_EQ(rig.Count("admob.interstitial.destroy"), 1);
  EXPECT_EQ(rig.Count("admob.rewarded.destroy"), 0);

  // A size outside the table keeps the previous one.
  rig.manager->admob.bannerSize = AdNetwork::Core::Admob::BannerSize::Leaderboard;
  // This request stores Leaderboard in `adSize`, giving the out-of-range value that follows
  // something to leave unchanged.
  rig.manager->RequestAdmobBannerAd();
  rig.manager->admob.bannerSize = static_cast<AdNetwork::Core::Admob::BannerSize>(7);
  rig.manager->RequestAdmobBannerAd();
  EXPECT_EQ(rig.manager->admob.adSize, adsdk::AdmobSize::Leaderboard);
}

TEST(AdmobAdapter, BlankIdsGoOutEmptyAndAReplacedRewardedAdStillReports) {
  AdsRig rig;
  rig.manager->admob.interstitialId = "   ";
  rig.manager->admob.rewardedId = "";
  rig.loads->Set(Network::Admob, AdKind::Rewarded, true);
  int loaded = 0;
  rig.manager->admob.RewardedAdEvent.OnAdLoadedEvent.AddListener([&] { ++loaded; });
  rig.manager->RequestAdmobInterstitial();
  rig.manager->RequestAdmobRewardedAd();
  rig.manager->RequestAdmobRewardedAd();
  rig.Frames(2);
  // The two spaces are the point: the id between "load" and "keyword" is empty, not the three
  // blanks that were set.
  EXPECT_EQ(rig.Count("admob.interstitial.load  keyword=game"), 1);
  EXPECT_EQ(loaded, 2) << "the first rewarded ad was replaced, not destroyed";
  EXPECT_TRUE(rig.manager->admob.IsRewardedAdReady());
}

TEST(StartappAdapter, OnlyTheRewardedAdReportsACompletedVideo) {
  AdsRig rig;
  // Video mode lets the interstitial be played to its end like the rewarded ad, so the missing
  // "i.video" below comes from the adapter and not from the kind of ad.
  rig.manager->startapp.InterstitialAdType = adsdk::StartappAdMode::Video;
  rig.loads->Set(Network::Startapp, AdKind::Interstitial, true);
  rig.loads->Set(Network::Startapp, AdKind::Rewarded, true);
  std::vector<std::string> raised;
  auto& s = rig.manager->startapp;
  s.InterstitialAdEvent.RaisAdVideoCompleted.AddListener([&] { raised.push_back("i.video"); });
  s.InterstitialAdEvent.RaisAdClosed.AddListener([&] { raised.push_back("i.closed"); });
  s.RewardedAdEvent.RaisAdVideoCompleted.AddListener([&] { raised.push_back("r.video"); });
  s.RewardedAdEvent.RaisAdClosed.AddListener([&] { raised.push_back("r.closed"); });
  rig.Start();
  for (bool rewarded : {false, true}) {
    rewarded ? s.ShowRewardedAd() : s.ShowInterstitialAd();
    ASSERT_TRUE(rig.screen->EndVideo(adsdk::VideoEnd::Finished));
    ASSERT_TRUE(rig.screen->Close());
    // The reports of this ad must be in before the next one is shown and before `raised` is
    // compared, or the order would be down to timing.
    rig.startapp.core().Settle();
  }
  EXPECT_EQ(raised, (std::vector<std::string>{"i.closed", "r.video", "r.closed"}));
}

TEST(StartappAdapter, ModesOfTheInterstitialAndTheRewardedAd) {
  AdsRig rig;
  rig.manager->startapp.InterstitialAdType = adsdk::StartappAdMode::Video;
  rig.Start();
  EXPECT_EQ(rig.Count("startapp.interstitial.load mode=video"), 1);
  EXPECT_EQ(rig.Count("startapp.rewarded.load mode=rewarded"), 1);

  // A dropped interstitial is not unsubscribed: its late report still raises the lists.
  rig.loads->Set(Network::Startapp, AdKind::Interstitial, true);
  int loaded = 0;
  rig.manager->startapp.InterstitialAdEvent.RaisAdLoaded.AddListener([&] { ++loaded; });
  rig.manager->RequestStartappInterstitial();
  rig.manager->RequestStartappInterstitial();
  rig.Frames(1);
  EXPECT_EQ(loaded, 2);
}

TEST(HouseAd, ClosingRaisesTheCloseEventBeforeTheOutroEnds) {
  AdsRig rig;
  auto& panel = rig.world.CreateRoot("panel", false);
  panel.AddComponent<ui::RectTransform>();
  auto& animator = panel.AddComponent<ui::PanelAnimator>();
  // The half-second fade keeps the panel up for a while after closing, which makes the order of
  // close event and hiding visible.
  animator.outro.push_back(ui::Tween{ui::TweenKind::Fade, {1, 0}, {0, 0}, 0.5f, {}});
  rig.manager->internalAd.template_ = &animator;
  rig.Start();
  bool panelUpAtClose = false;
  rig.manager->AdCloseEvent.AddListener([&] { panelUpAtClose = panel.activeSelf(); });
  // No load was scripted to succeed, so the waterfall falls through to the house ad.
  rig.manager->ShowInterstitialAd();
  EXPECT_TRUE(panel.activeSelf());
  rig.manager->CloseInternalAd();
  EXPECT_TRUE(panelUpAtClose);
  // Enough frames for the fade to run out, after which the panel must be inactive.
  rig.Frames(60);
  EXPECT_FALSE(panel.activeSelf());
}

TEST(HouseAd, EveryEntryIsChosenAndAnEmptyListReleasesAtOnce) {
  for (int entries : {1, 2, 3}) {
    AdsRig rig(entries);
    auto& label = rig.world.CreateRoot("text").AddComponent<ui::Text>();
    rig.manager->internalAd.text = &label;
    std::map<std::string, int> shown;
    // With 300 draws from at most three entries, one that never appears means the choice cannot
    // reach it, for instance through an upper bound one too low.
    for (int i = 0; i < 300; ++i) {
      rig.manager->internalAd.ShowAd();
      ++shown[label.text];
    }
    EXPECT_EQ(static_cast<int>(shown.size()), entries) << "the last entry gets its turn too";
  }
  AdsRig empty(0);
  int closes = 0;
  empty.manager->AdCloseEvent.AddListener([&] { ++closes; });
  empty.manager->ShowInterstitialAd();
  // Nobody calls CloseInternalAd here: with nothing to show, the manager raises the close event
  // itself, so a caller waiting for it is not left hanging.
  EXPECT_EQ(closes, 1);
}

TEST(AdManager, ASecondManagerDestroysItsOwnObject) {
  AdsRig rig;
  // A mark on the first manager, to show that the second one's arrival does not reset its state.
  rig.manager->splashAd = true;
  // The handle turns false once its object is destroyed, where a plain reference would dangle.
  engine::Handle<engine::GameObject> second = &rig.world.CreateRoot("Again");
  second->AddComponent<AdManager>();
  rig.Frames(1);
  EXPECT_EQ(AdManager::Instance(), rig.manager);
  EXPECT_TRUE(rig.manager->splashAd);
  EXPECT_FALSE(second);
}

// Callbacks compare placement names exactly, so " video" does not answer to "video". When both
// placements share a name, both lists are raised, the rewarded one first.
TEST(VideoAdsAdapter, PlacementCallbacks) {
  struct Row {
    std::string video, rewarded, reported;
    std::vector<std::string> raised;
  };
  const Row rows[] = {
      {"video", "rewardedVideo", "video", {"video"}},
      {"video", "rewardedVideo", "rewardedVideo", {"rewarded"}},
      {" video", "rewardedVideo", "video", {}},
      {"video", "rewardedVideo", "other", {}},
      {"same", "same", "same", {"rewarded", "video"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.video + "/" + row.rewarded + " <- " + row.reported);
    AdNetwork::Core::VideoAds ads;
    ads.videoPlacement = row.video;
    ads.rewardedPlacement = row.rewarded;
    std::vector<std::string> raised;
    ads.VideoAdEvent.OnAdsDidSkipped.AddListener([&] { raised.push_back("video"); });
    ads.RewardedAdEvent.OnAdsDidSkipped.AddListener([&] { raised.push_back("rewarded"); });
    // Must stay silent: the ad is reported as skipped, and a skip may not reach the finish list.
    ads.VideoAdEvent.OnAdsDidFinish.AddListener([&] { raised.push_back("wrong list"); });
    ads.OnAdsDidFinish(row.reported, adsdk::VideoEnd::Skipped);
    EXPECT_EQ(raised, row.raised);
  }
}

TEST(VideoAdsAdapter, LeadingSpaceIsFoundReadyAndConsentIsSent) {
  AdsRig rig;
  rig.manager->videoAds.videoPlacement = " video ";
  rig.loads->Set(Network::VideoAds, AdKind::Video, true);
  rig.Start();
  EXPECT_TRUE(rig.manager->videoAds.IsVideoAdReady());
  // Start has already initialized the adapter, so this second call must add neither a second
  // listener nor a second "init" line.
  rig.manager->videoAds.Initialized();
  EXPECT_EQ(rig.videoAds.ListenerCount(), 1u);
  EXPECT_EQ(rig.Count("videoads.sdk.init 42 "), 1);
  rig.manager->videoAds.SetGDPR(true);
  rig.manager->videoAds.SetGDPR(false);
  EXPECT_EQ(rig.Count("videoads.sdk.metadata gdpr consent=true"), 1);
  EXPECT_EQ(rig.Count("videoads.sdk.metadata gdpr consent=false"), 1);
}

TEST(AdThreads, ReportsComeOffTheMainThreadAndListsRunOnIt) {
  AdsRig rig;
  rig.loads->Set(Network::Admob, AdKind::Interstitial, true);
  auto main = std::this_thread::get_id();
  // Holding one entry per report, it checks two things at once: the event is raised exactly once,
  // and on the test's own thread.
  std::vector<bool> onMain;
  rig.manager->admob.InterstitialAdEvent.OnAdLoadedEvent.AddListener(
      [&] { onMain.push_back(std::this_thread::get_id() == main); });
  // The test itself connects AdMob's closed event to the manager, whose HandleAdClose then raises
  // AdCloseEvent.
  rig.manager->admob.InterstitialAdEvent.OnAdClosedEvent.AddListener(
      [&] { rig.manager->HandleAdClose(); });
  int closes = 0;
  rig.manager->AdCloseEvent.AddListener([&] { ++closes; });
  rig.Start();
  EXPECT_EQ(onMain, std::vector<bool>{true});
  rig.manager->ShowInterstitialAd();
  ASSERT_TRUE(rig.screen->Close());
  rig.admob.core().Settle();
  EXPECT_EQ(closes, 1);
}

}  // namespace
