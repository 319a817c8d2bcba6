/*
 * Plays a video-ad network whose placements cycle between loading, ready and shown. Initialize
 * starts a load for each known placement, the policy decides how it ends, and Show uses up a ready
 * placement, hands the video to the screen and starts the next load. Outcomes reach the listeners
 * through reports posted to the core. The mutex guards the initialized flag, the placements and
 * the listener list, and is released before a load starts or a listener is called.
 */
#include "platform/ads/video_ads_stand_in.h"

namespace adsdk {

namespace {

std::string Kind(AdKind kind) {
  return std::string(KindName(kind));
}

std::string ResultName(VideoEnd end) {
  switch (end) {
    case VideoEnd::Failed:
      return "failed";
    case VideoEnd::Skipped:
      return "skipped";
    case VideoEnd::Finished:
      return "finished";
  }
  return "?";
}

}  // namespace

VideoAdsStandIn::VideoAdsStandIn(engine::World& world, std::shared_ptr<LoadPolicy> policy,
                                 std::shared_ptr<AdScreen> screen)
    : core_(std::make_shared<StandInCore>(world, Network::VideoAds, std::move(policy),
                                          std::move(screen))) {
  placements_["video"].kind = AdKind::Video;
  placements_["rewardedVideo"].kind = AdKind::Rewarded;
}

VideoAdsStandIn::~VideoAdsStandIn() {
  // Done in the destructor body, while the mutex, placements and listeners that a pending report
  // uses still exist.
  core_->Detach();
}

bool VideoAdsStandIn::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void VideoAdsStandIn::Initialize(const std::string& gameId, bool testMode) {
  core_->Trace("sdk.init", gameId + " testMode=" + (testMode ? "true" : "false"));
  std::vector<std::string> ids;
  {
    std::lock_guard lock(mutex_);
    // A repeated call is traced but starts no second round of loads.
    if (initialized_) return;
    initialized_ = true;
    for (auto& [id, p] : placements_) ids.push_back(id);
  }
  // The ids were copied out because StartLoad takes the same mutex, which is not recursive.
  for (auto& id : ids) StartLoad(id);
}

void VideoAdsStandIn::AddListener(std::weak_ptr<VideoAdsListener> listener) {
  core_->Trace("sdk.listener");
  std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

size_t VideoAdsStandIn::ListenerCount() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

// Returns strong references taken under the lock, so each listener stays alive through its
// callback and may call back into IsReady or Show without deadlock. Expired entries are skipped
// but stay in the list, so ListenerCount still counts them.
std::vector<std::shared_ptr<VideoAdsListener>> VideoAdsStandIn::Listeners() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<VideoAdsListener>> live;
  for (auto& weak : listeners_) {
    if (auto l = weak.lock()) live.push_back(std::move(l));
  }
  return live;
}

bool VideoAdsStandIn::IsReady(const std::string& placementId) const {
  std::lock_guard lock(mutex_);
  auto it = placements_.find(placementId);
  return it != placements_.end() && it->second.ready;
}

void VideoAdsStandIn::SetPlacement(const std::string& placementId, AdKind kind) {
  std::lock_guard lock(mutex_);
  placements_[placementId].kind = kind;
}

void VideoAdsStandIn::FillChanged(AdKind kind) {
  std::vector<std::string> load;
  {
    std::lock_guard lock(mutex_);
    // Nothing loads before Initialize, which asks the policy itself when it starts the loads.
    if (!initialized_) return;
    for (auto& [id, p] : placements_) {
      if (p.kind != kind) continue;
      if (core_->policy().Decide(Network::VideoAds, kind).fill) {
        // A placement that is ready or already loading is left alone, so it never gets a second
        // load from here.
        if (!p.ready && !p.loading) load.push_back(id);
      } else {
        p.ready = false;
      }
    }
  }
  for (auto& id : load) StartLoad(id);
}

void VideoAdsStandIn::StartLoad(const std::string& placementId) {
  AdKind kind;
  {
    std::lock_guard lock(mutex_);
    Placement& p = placements_[placementId];
    p.loading = true;
    kind = p.kind;
  }
  core_->Trace(Kind(kind) + ".load", placementId);
  // The outcome is drawn once, when the load starts, and the callback applies that copy. With
  // seconds 1.5, no fill and a retry of 0, the callback clears the loading flag, leaves the
  // placement not ready, reports ".failed" and posts no further attempt.
  LoadOutcome outcome = core_->policy().Decide(Network::VideoAds, kind);
  double retry = core_->policy().RetrySeconds();
  StandInCore* core = core_.get();
  core_->AfterLoad(outcome.seconds, [this, core, placementId, kind, outcome, retry] {
    {
      std::lock_guard lock(mutex_);
      Placement& p = placements_[placementId];
      p.loading = false;
      p.ready = outcome.fill;
    }
    core->TraceFromSdk(Kind(kind) + (outcome.fill ? ".ready" : ".failed"), placementId);
    if (outcome.fill) {
      for (auto& l : Listeners()) l->OnAdsReady(placementId);
    } else if (retry > 0) {
      // A live network keeps trying; the main thread starts the next attempt.
      core->PostToMain([this, placementId] { StartLoad(placementId); });
    }
  });
}

void VideoAdsStandIn::Show(const std::string& placementId) {
  // An id that is not in the map keeps these defaults, so it is traced as a video and ends in the
  // error report.
  AdKind kind = AdKind::Video;
  bool ready = false;
  {
    std::lock_guard lock(mutex_);
    auto it = placements_.find(placementId);
    if (it != placements_.end()) {
      kind = it->second.kind;
      ready = it->second.ready;
      // Cleared under the same lock that read it, so one load serves one Show.
      it->second.ready = false;
    }
  }
  core_->Trace(Kind(kind) + ".show", placementId);
  AdScreen* screen = core_->screen();
  StandInCore* core = core_.get();
  if (!ready || !screen) {
    core_->Report([this, core, placementId] {
      core->TraceFromSdk("sdk.error", "not ready: " + placementId);
      for (auto& l : Listeners()) l->OnAdsDidError("placement not ready: " + placementId);
    });
    return;
  }
  // Queued before the screen receives the ad, so the start report is posted ahead of any end
  // report.
  core_->Report([this, core, placementId, kind] {
    core->TraceFromSdk(Kind(kind) + ".start", placementId);
    for (auto& l : Listeners()) l->OnAdsDidStart(placementId);
  });
  FullScreenAd ad;
  ad.network = Network::VideoAds;
  ad.kind = kind;
  ad.video = true;
  ad.countsDownByItself = core_->policy().VideoPlaysByItself();
  // The screen may end the video after this stand-in has gone: then its core reads dead.
  ad.onVideoEnd = [this, attached = engine::Handle<StandInCore>(core), placementId,
                   kind](VideoEnd end) {
    StandInCore* core = attached.Get();
    if (!core) return;
    core->Report([this, core, placementId, kind, end] {
      core->TraceFromSdk(Kind(kind) + "." + ResultName(end), placementId);
      for (auto& l : Listeners()) l->OnAdsDidFinish(placementId, end);
    });
  };
  screen->Show(std::move(ad));
  // The network fetches the next video of the placement as soon as one is shown.
  StartLoad(placementId);
}

void VideoAdsStandIn::SetMetaData(const std::string& category,
                                  const std::map<std::string, std::string>& pairs) {
  // The map iterates in key order, so the trace does not depend on insertion order: category "c"
  // with b=2 and a=1 gives "c a=1 b=2".
  std::string detail = category;
  for (auto& [key, value] : pairs) detail += " " + key + "=" + value;
  core_->Trace("sdk.metadata", detail);
}

}  // namespace adsdk
