// The video-ad network for this platform: test videos on the desktop, scripted readiness in
// simulated runs. Calls and reports are traced as "videoads.KIND.OP PLACEMENT".
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/stand_in_core.h"
#include "platform/ads/video_ads_sdk.h"

namespace adsdk {

// Reports run on the core's SDK thread and later work on the main thread through the core's
// posts; the destructor detaches the core first, so neither reaches a destroyed stand-in.
class VideoAdsStandIn : public VideoAdsSdk {
 public:
  VideoAdsStandIn(engine::World& world, std::shared_ptr<LoadPolicy> policy,
                  std::shared_ptr<AdScreen> screen);
  ~VideoAdsStandIn() override;

  bool IsInitialized() const override;
  void Initialize(const std::string& gameId, bool testMode) override;
  void AddListener(std::weak_ptr<VideoAdsListener> listener) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  void SetMetaData(const std::string& category,
                   const std::map<std::string, std::string>& pairs) override;

  // The network's dashboard: which placement ids exist and whether they are rewarded.
  // Defaults: "video" (video) and "rewardedVideo" (rewarded).
  void SetPlacement(const std::string& placementId, AdKind kind);
  // Main thread: the scripted fill of a kind changed; a placement of it loads or empties now.
  void FillChanged(AdKind kind);
  size_t ListenerCount() const;
  StandInCore& core() { return *core_; }

 private:
  struct Placement {
    AdKind kind = AdKind::Video;
    bool ready = false;
    bool loading = false;
  };
  void StartLoad(const std::string& placementId);
  std::vector<std::shared_ptr<VideoAdsListener>> Listeners() const;

  std::shared_ptr<StandInCore> core_;
  mutable std::mutex mutex_;
  bool initialized_ = false;
  std::map<std::string, Placement> placements_;
  std::vector<std::weak_ptr<VideoAdsListener>> listeners_;
};

}  // namespace adsdk
