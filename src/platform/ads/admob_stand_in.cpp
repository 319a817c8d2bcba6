/*
 * Plays the AdMob SDK without a network: ads are loaded by asking the load policy, drawn on the
 * shared ad screen, and their events are delivered as SDK reports. Calls come in on the main
 * thread, while load results and events go through the shared core to its SDK thread, which calls
 * the listener. What both threads need sits in a mutex-guarded state block held by shared pointer,
 * so a report still finds it after its ad is gone. Full-screen ads need a load before each show; a
 * banner draws itself once its load fills.
 */
#include "platform/ads/admob_stand_in.h"

#include <mutex>

#include "platform/ads/ad_screen.h"

namespace adsdk {

namespace {

std::string TagName(ChildDirectedTag tag) {
  switch (tag) {
    case ChildDirectedTag::Unspecified:
      return "unspecified";
    case ChildDirectedTag::True:
      return "true";
    case ChildDirectedTag::False:
      return "false";
  }
  return "?";
}

// Every part starts with a space, so the result is appended straight to the ad unit id: one
// keyword "a" and no child setting give " keyword=a childDirected=unset".
std::string Describe(const AdmobRequest& r) {
  std::string out;
  for (auto& k : r.keywords) out += " keyword=" + k;
  out += " childDirected=" + std::string(!r.childDirected   ? "unset"
                                         : *r.childDirected ? "true"
                                                            : "false");
  for (auto& [key, value] : r.extras) out += " " + key + "=" + value;
  return out;
}

// Gives fractions of the screen, x to the right and y downwards: BottomLeft is {0, 1}, and Center
// is {0.5, 0.5}.
ui::Vec2 Anchor(AdmobPosition p) {
  switch (p) {
    case AdmobPosition::Top:
      return {0.5f, 0};
    case AdmobPosition::Bottom:
      return {0.5f, 1};
    case AdmobPosition::TopLeft:
      return {0, 0};
    case AdmobPosition::TopRight:
      return {1, 0};
    case AdmobPosition::BottomLeft:
      return {0, 1};
    case AdmobPosition::BottomRight:
      return {1, 1};
    case AdmobPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 1};
}

// Test banners at roughly three canvas units per density-independent pixel.
ui::Vec2 Extent(AdmobSize s) {
  switch (s) {
    case AdmobSize::Banner:
      return {960, 150};
    case AdmobSize::SmartBanner:
      return {1080, 150};
    case AdmobSize::IABBanner:
      return {1080, 140};
    case AdmobSize::Leaderboard:
      return {1080, 134};
    case AdmobSize::MediumRectangle:
      return {900, 750};
  }
  return {960, 150};
}

// State a report on the SDK thread reads and writes; the ad object itself stays on the main
// thread.
struct AdState {
  std::mutex mutex;
  AdmobAd::Listener listener;
  bool loaded = false;
  bool destroyed = false;
  uint64_t generation = 0;  // a later load outdates the reports of an earlier one

  // Calls the listener on a copy, with the mutex released, because the listener may call back into
  // the ad and the mutex is not recursive. A listener replaced at that moment may therefore still
  // receive this one event.
  void Emit(AdmobEvent event) {
    AdmobAd::Listener copy;
    {
      std::lock_guard lock(mutex);
      if (destroyed) return;
      copy = listener;
    }
    if (copy) copy(event);
  }
};

// The adapter owns the ad and may drop it while a banner's load or a child's tap on its screen
// is still to come: the ad is a Living, and those callbacks do nothing once it reads dead.
class StandInAd : public AdmobAd, public engine::Living {
 public:
  // Full-screen kinds leave size and position at their defaults; only Draw reads them, for
  // banners.
  StandInAd(std::shared_ptr<StandInCore> core, AdKind kind, std::string id, AdmobSize size = {},
            AdmobPosition position = {})
      : core_(std::move(core)), kind_(kind), id_(std::move(id)), size_(size), position_(position) {
    core_->Trace(What("create"), id_);
  }

  void SetListener(Listener listener) override {
    std::lock_guard lock(state_->mutex);
    state_->listener = std::move(listener);
  }

  // Starts a new load and forgets the result of the last one, so the ad reads as not loaded until
  // the report arrives. The outcome is decided here at once; only its delivery waits.
  void Load(const AdmobRequest& request) override {
    core_->Trace(What("load"), id_ + Describe(request));
    uint64_t generation;
    {
      std::lock_guard lock(state_->mutex);
      state_->loaded = false;
      generation = ++state_->generation;
    }
    LoadOutcome outcome = core_->policy().Decide(Network::Admob, kind_);
    // A raw pointer is enough, as the core's own thread runs the report and the core stops that
    // thread before it goes.
    StandInCore* core = core_.get();
    // The trace words are built now because the report captures the state but not the ad, which
    // may be gone by then.
    std::string loaded = What("loaded"), failed = What("failed");
    core_->AfterLoad(outcome.seconds, [state = state_, core, outcome, generation, loaded, failed] {
      {
        std::lock_guard lock(state->mutex);
        // With two loads under way the first report carries generation 1 while the state holds 2,
        // so it ends here without a trace or an event.
        if (state->destroyed || state->generation != generation) return;
        state->loaded = outcome.fill;
      }
      core->TraceFromSdk(outcome.fill ? loaded : failed);
      state->Emit(outcome.fill ? AdmobEvent::Loaded : AdmobEvent::FailedToLoad);
    });
    // A banner shows by itself once loaded unless it was hidden meanwhile.
    if (kind_ == AdKind::Banner && outcome.fill) {
      // Queued after the report above with the same latency, so the loaded event goes out first.
      // Drawing touches the screen and visible_, which belong to the main thread, hence the second
      // hop.
      core_->AfterLoad(outcome.seconds, [this, self = engine::WeakTarget(*this), core] {
        core->PostToMain(self, [this] {
          if (visible_) Draw();
        });
      });
    }
  }

  bool IsLoaded() const override {
    std::lock_guard lock(state_->mutex);
    return state_->loaded && !state_->destroyed;
  }

  // A banner shown before its load has finished only becomes visible here, and the load draws it
  // later. A full-screen ad that isn't loaded does nothing beyond the trace, so a second Show
  // without another Load has no effect.
  void Show() override {
    core_->Trace(What("show"));
    if (kind_ == AdKind::Banner) {
      visible_ = true;
      if (IsLoaded()) Draw();
      return;
    }
    if (!IsLoaded()) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->loaded = false;  // a full-screen ad is used up by showing it
    }
    AdScreen* screen = core_->screen();
    if (!screen) return;
    Emit(What("opening"), AdmobEvent::Opening);
    FullScreenAd ad;
    ad.network = Network::Admob;
    ad.kind = kind_;
    // The screen may call back after the adapter has dropped the ad; the handle then yields null
    // and the callback does nothing.
    engine::Handle<StandInAd> self(this);
    ad.onClose = [self] {
      if (auto* ad = self.Get()) ad->Emit(ad->What("closed"), AdmobEvent::Closed);
    };
    ad.onClick = [self] {
      if (auto* ad = self.Get()) ad->Emit(ad->What("leaving"), AdmobEvent::LeavingApplication);
    };
    if (kind_ == AdKind::Rewarded) {
      ad.video = true;
      ad.staysAfterVideo = true;
      ad.countsDownByItself = core_->policy().VideoPlaysByItself();
      ad.onVideoEnd = [self](VideoEnd end) {
        auto* ad = self.Get();
        // Only a video that ran to its end earns the reward. Any other ending sends no reward
        // event, and closing is reported separately by onClose.
        if (ad && end == VideoEnd::Finished)
          ad->Emit(ad->What("reward"), AdmobEvent::UserEarnedReward);
      };
    }
    screen->Show(std::move(ad));
  }

  void Hide() override {
    core_->Trace(What("hide"));
    // Also keeps a load still under way from drawing the banner when it completes.
    visible_ = false;
    if (AdScreen* screen = core_->screen()) screen->HideBanner(Network::Admob);
  }

  void Destroy() override {
    core_->Trace(What("destroy"));
    {
      std::lock_guard lock(state_->mutex);
      // Set before the screen is touched: from here on IsLoaded answers false, and reports already
      // queued are dropped when they run. Only banners are taken off the screen.
      state_->destroyed = true;
    }
    if (kind_ == AdKind::Banner) {
      if (AdScreen* screen = core_->screen()) screen->RemoveBanner(Network::Admob);
    }
  }

 private:
  std::string What(std::string_view op) const {
    return std::string(KindName(kind_)) + "." + std::string(op);
  }
  // Sends an event through the SDK thread. The destroyed check is made when the report runs, not
  // when it is queued, and comes before the trace, so an event overtaken by Destroy leaves no line
  // either.
  void Emit(std::string what, AdmobEvent event) {
    StandInCore* core = core_.get();
    core_->Report([state = state_, core, what, event] {
      {
        std::lock_guard lock(state->mutex);
        if (state->destroyed) return;
      }
      core->TraceFromSdk(what);
      state->Emit(event);
    });
  }
  // Needs the main thread. The callback handed to the screen reports a tap on the banner as
  // Opening.
  void Draw() {
    AdScreen* screen = core_->screen();
    if (!screen) return;
    screen->ShowBanner(Network::Admob, Anchor(position_), Extent(size_),
                       [self = engine::Handle<StandInAd>(this)] {
                         if (auto* ad = self.Get())
                           ad->Emit(ad->What("opening"), AdmobEvent::Opening);
                       });
  }

  std::shared_ptr<StandInCore> core_;
  AdKind kind_;
  std::string id_;
  AdmobSize size_;
  AdmobPosition position_;
  // Starts true so that a banner appears after its load without a call to Show.
  bool visible_ = true;
  std::shared_ptr<AdState> state_ = std::make_shared<AdState>();
};

}  // namespace

AdmobStandIn::AdmobStandIn(engine::World& world, std::shared_ptr<LoadPolicy> policy,
                           std::shared_ptr<AdScreen> screen)
    : core_(std::make_shared<StandInCore>(world, Network::Admob, std::move(policy),
                                          std::move(screen))) {}

AdmobStandIn::~AdmobStandIn() {
  // Ads share the core and can outlive this object. Detaching stops the SDK thread and makes
  // screen() null, so calls on such ads no longer reach the world.
  core_->Detach();
}

// The tag is kept and traced but has no part in whether a load fills.
void AdmobStandIn::SetRequestConfiguration(ChildDirectedTag tag) {
  tag_ = tag;
  core_->Trace("sdk.config", "childDirected=" + TagName(tag));
}

void AdmobStandIn::Initialize(std::function<void(AdmobInitStatus)> onComplete) {
  core_->Trace("sdk.init");
  StandInCore* core = core_.get();
  // Completion comes half a second later on a wall clock, or one frame later in a deterministic
  // run. Ads don't wait for it: they can be created and loaded before.
  core_->AfterLoad(0.5, [core, onComplete = std::move(onComplete)] {
    core->TraceFromSdk("sdk.initialized");
    if (onComplete) onComplete(AdmobInitStatus{});
  });
}

void AdmobStandIn::RunOnMainThread(std::function<void()> action) {
  core_->PostToMain(std::move(action));
}

std::shared_ptr<AdmobAd> AdmobStandIn::CreateInterstitial(std::string adUnitId) {
  return std::make_shared<StandInAd>(core_, AdKind::Interstitial, std::move(adUnitId));
}

std::shared_ptr<AdmobAd> AdmobStandIn::CreateRewarded(std::string adUnitId) {
  return std::make_shared<StandInAd>(core_, AdKind::Rewarded, std::move(adUnitId));
}

std::shared_ptr<AdmobAd> AdmobStandIn::CreateBanner(std::string adUnitId, AdmobSize size,
                                                    AdmobPosition position) {
  return std::make_shared<StandInAd>(core_, AdKind::Banner, std::move(adUnitId), size, position);
}

}  // namespace adsdk
