// The video-ad network's SDK as the adapter sees it: start with a game id, one listener
// interface, readiness and show by placement id, and metadata. It loads its placements itself
// and calls its listeners on its own thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ads/ad_kinds.h"

namespace adsdk {

class VideoAdsListener {
 public:
  virtual ~VideoAdsListener() = default;
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsDidError(const std::string& message) = 0;
  virtual void OnAdsDidStart(const std::string& placementId) = 0;
  virtual void OnAdsDidFinish(const std::string& placementId, VideoEnd result) = 0;
};

class VideoAdsSdk {
 public:
  virtual ~VideoAdsSdk() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // The SDK keeps its listeners weakly: one that has gone is skipped.
  virtual void AddListener(std::weak_ptr<VideoAdsListener> listener) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void Show(const std::string& placementId) = 0;
  virtual void SetMetaData(const std::string& category,
                           const std::map<std::string, std::string>& pairs) = 0;
};

}  // namespace adsdk
