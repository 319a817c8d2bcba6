/*
 * Plays the Startapp SDK on the shared ad screen, with the load policy deciding what fills.
 * Interstitials are loaded first and shown once per load, while banners and the splash are decided
 * at the moment they are shown. Events pass through the core to its SDK thread, which traces them
 * and then calls the object's listener. Each object keeps its listener and load flags in a shared,
 * locked state, and screen callbacks hold that state weakly, so they fall silent when the object
 * is gone.
 */
#include "platform/ads/startapp_stand_in.h"

#include <mutex>

namespace adsdk {

namespace {

struct EventState {
  std::mutex mutex;
  std::function<void(StartappEvent)> listener;
  bool ready = false;
  uint64_t generation = 0;

  // The listener is copied under the lock and called outside it, so it can call IsReady or Load
  // without blocking on the same mutex.
  void Emit(StartappEvent event) {
    std::function<void(StartappEvent)> copy;
    {
      std::lock_guard lock(mutex);
      copy = listener;
    }
    if (copy) copy(event);
  }
};

// The queued report holds the state strongly, so an event already on its way still reaches the
// listener if the object is dropped meanwhile. The core is passed raw because its own thread runs
// the report.
void Report(StandInCore& core, const std::shared_ptr<EventState>& state, std::string what,
            StartappEvent event) {
  StandInCore* c = &core;
  core.Report([c, state, what, event] {
    c->TraceFromSdk(what);
    state->Emit(event);
  });
}

// The trace names an interstitial loaded in the rewarded mode a rewarded ad, as the ad manager
// thinks of it.
class StandInInterstitial : public StartappInterstitial {
 public:
  explicit StandInInterstitial(std::shared_ptr<StandInCore> core) : core_(std::move(core)) {}

  void SetListener(Listener listener) override {
    std::lock_guard lock(state_->mutex);
    state_->listener = std::move(listener);
  }

  void Load(StartappAdMode mode) override {
    // Must come first: Kind and What read mode_, so both the trace words and the policy's answer
    // depend on it. Rewarded asks for the rewarded kind, every other mode for the interstitial
    // kind.
    mode_ = mode;
    core_->Trace(What("load"), "mode=" + std::string(engine::NameOf(kStartappAdModeNames, mode)));
    uint64_t generation;
    {
      std::lock_guard lock(state_->mutex);
      state_->ready = false;
      generation = ++state_->generation;
    }
    LoadOutcome outcome = core_->policy().Decide(Network::Startapp, Kind());
    StandInCore* core = core_.get();
    std::string loaded = What("loaded"), failed = What("failed");
    core_->AfterLoad(outcome.seconds, [state = state_, core, outcome, generation, loaded, failed] {
      {
        std::lock_guard lock(state->mutex);
        // A later Load has raised the generation, so this result is outdated and must not set
        // ready or reach the listener.
        if (state->generation != generation) return;
        state->ready = outcome.fill;
      }
      core->TraceFromSdk(outcome.fill ? loaded : failed);
      state->Emit(outcome.fill ? StartappEvent::Loaded : StartappEvent::LoadingFailed);
    });
  }

  bool IsReady() const override {
    std::lock_guard lock(state_->mutex);
    return state_->ready;
  }

  void Show(const std::string& tag) override {
    core_->Trace(What("show"), tag);
    if (!IsReady()) return;
    {
      std::lock_guard lock(state_->mutex);
      // Showing uses the ad up; the next Show needs another Load. This happens before the screen
      // is looked up, so the ad is spent even when there is none.
      state_->ready = false;
    }
    AdScreen* screen = core_->screen();
    if (!screen) return;
    Report(*core_, state_, What("shown"), StartappEvent::Shown);
    FullScreenAd ad;
    ad.network = Network::Startapp;
    ad.kind = Kind();
    // The callbacks keep the core alive but not the state. Once the interstitial and its pending
    // reports are gone, lock() gives null and nothing is reported.
    std::weak_ptr<EventState> weak = state_;
    std::shared_ptr<StandInCore> core = core_;
    // Built now, since the callbacks don't capture the object and a later Load could change the
    // mode and with it the kind named in the trace.
    std::string closed = What("closed"), clicked = What("clicked"), completed = What("completed");
    ad.onClose = [core, weak, closed] {
      if (auto s = weak.lock()) Report(*core, s, closed, StartappEvent::Closed);
    };
    ad.onClick = [core, weak, clicked] {
      if (auto s = weak.lock()) Report(*core, s, clicked, StartappEvent::Clicked);
    };
    // Video mode plays a video as well, though it is still traced as an interstitial; the other
    // modes show a still ad without onVideoEnd.
    if (mode_ == StartappAdMode::Video || mode_ == StartappAdMode::Rewarded) {
      ad.video = true;
      ad.staysAfterVideo = true;
      ad.countsDownByItself = core_->policy().VideoPlaysByItself();
      ad.onVideoEnd = [core, weak, completed](VideoEnd end) {
        auto s = weak.lock();
        // A video that ended any other way reports no completion, so a listener can take
        // VideoCompleted as the sign that it was watched through.
        if (s && end == VideoEnd::Finished) {
          Report(*core, s, completed, StartappEvent::VideoCompleted);
        }
      };
    }
    screen->Show(std::move(ad));
  }

 private:
  AdKind Kind() const {
    return mode_ == StartappAdMode::Rewarded ? AdKind::Rewarded : AdKind::Interstitial;
  }
  std::string What(std::string_view op) const {
    return std::string(KindName(Kind())) + "." + std::string(op);
  }

  std::shared_ptr<StandInCore> core_;
  StartappAdMode mode_ = StartappAdMode::Automatic;
  std::shared_ptr<EventState> state_ = std::make_shared<EventState>();
};

class StandInBanner : public StartappBanner {
 public:
  explicit StandInBanner(std::shared_ptr<StandInCore> core) : core_(std::move(core)) {
    core_->Trace("banner.create");
  }
  // Dropping the banner takes its strip off the screen. After the core is detached screen() is
  // null and there is nothing to do.
  ~StandInBanner() override {
    if (AdScreen* screen = core_->screen()) screen->RemoveBanner(Network::Startapp);
  }

  void SetListener(Listener listener) override {
    std::lock_guard lock(state_->mutex);
    state_->listener = std::move(listener);
  }

  // Only the fill part of the outcome is used: the strip appears at once, whatever latency the
  // policy gives. Each call asks the policy afresh, so showing again after Hide can fail.
  void ShowInPosition(StartappBannerPosition position, const std::string& tag) override {
    bool top = position == StartappBannerPosition::Top;
    core_->Trace("banner.show",
                 std::string(top ? "top" : "bottom") + (tag.empty() ? "" : " " + tag));
    AdScreen* screen = core_->screen();
    if (!screen) return;
    // The banner loads as it is shown: no fill means no strip, only the failure report.
    if (!core_->policy().Decide(Network::Startapp, AdKind::Banner).fill) {
      Report(*core_, state_, "banner.failed", StartappEvent::LoadingFailed);
      return;
    }
    std::weak_ptr<EventState> weak = state_;
    std::shared_ptr<StandInCore> core = core_;
    // x is centred at 0.5, and y is 0 for the top edge or 1 for the bottom edge.
    screen->ShowBanner(Network::Startapp, {0.5f, top ? 0.0f : 1.0f}, {1080, 150}, [core, weak] {
      if (auto s = weak.lock()) Report(*core, s, "banner.clicked", StartappEvent::Clicked);
    });
    Report(*core_, state_, "banner.shown", StartappEvent::Shown);
  }

  void Hide() override {
    core_->Trace("banner.hide");
    if (AdScreen* screen = core_->screen()) screen->HideBanner(Network::Startapp);
  }

 private:
  std::shared_ptr<StandInCore> core_;
  std::shared_ptr<EventState> state_ = std::make_shared<EventState>();
};

}  // namespace

StartappStandIn::StartappStandIn(engine::World& world, std::shared_ptr<LoadPolicy> policy,
                                 std::shared_ptr<AdScreen> screen)
    : core_(std::make_shared<StandInCore>(world, Network::Startapp, std::move(policy),
                                          std::move(screen))) {}

StartappStandIn::~StartappStandIn() {
  // Interstitials and banners share the core and may live on; once it is detached their calls find
  // no screen and their reports are ignored.
  core_->Detach();
}

std::shared_ptr<StartappInterstitial> StartappStandIn::CreateInterstitial() {
  core_->Trace("interstitial.create");
  return std::make_shared<StandInInterstitial>(core_);
}

std::shared_ptr<StartappBanner> StartappStandIn::CreateBanner() {
  return std::make_shared<StandInBanner>(core_);
}

// The splash has no listener, so its failure or closing shows up only in the trace, and the caller
// gets no answer.
void StartappStandIn::ShowSplash(const StartappSplashConfig& config) {
  core_->Trace("splash.show",
               "theme=" + std::string(engine::NameOf(kStartappThemeNames, config.theme)) +
                   " orientation=" +
                   std::string(engine::NameOf(kStartappOrientationNames, config.orientation)));
  AdScreen* screen = core_->screen();
  if (!screen) return;
  StandInCore* core = core_.get();
  if (!core_->policy().Decide(Network::Startapp, AdKind::Splash).fill) {
    core_->Report([core] { core->TraceFromSdk("splash.failed"); });
    return;
  }
  FullScreenAd ad;
  ad.network = Network::Startapp;
  ad.kind = AdKind::Splash;
  // The screen's callback shares ownership of the core until the splash closes, while the report
  // it queues needs only the raw pointer.
  std::shared_ptr<StandInCore> shared = core_;
  ad.onClose = [shared] {
    StandInCore* c = shared.get();
    shared->Report([c] { c->TraceFromSdk("splash.closed"); });
  };
  screen->Show(std::move(ad));
}

}  // namespace adsdk
