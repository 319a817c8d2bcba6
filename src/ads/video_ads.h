// The video-ad network adapter: starts the SDK once, answers and shows the plain and the
// rewarded placement, passes consent on, and turns the SDK's callbacks into listener lists.
#pragma once

#include <memory>
#include <string>

#include "ads/main_thread_relay.h"
#include "ads/video_ad_event.h"
#include "platform/ads/video_ads_sdk.h"

namespace engine {
class World;
}

namespace AdNetwork::Core {

class VideoAds {
 public:
  std::string gameId;
  bool testMode = false;
  engine::ListenerList onAdsDidError;
  std::string videoPlacement = "video";
  AdNetwork::Core::VideoAdEvent VideoAdEvent;
  std::string rewardedPlacement = "rewardedVideo";
  AdNetwork::Core::VideoAdEvent RewardedAdEvent;

  // Main thread, by the owning ad manager when it is created.
  void Bind(engine::World& world);

  void Initialized();
  bool IsVideoAdReady() const;
  bool IsRewardedAdReady() const;
  void ShowVideoAd();
  void ShowRewardedAd();
  void SetGDPR(bool consent);

  // The SDK's listener callbacks, on the main thread (the SDK thread's calls are brought here).
  void OnAdsReady(const std::string& placementId);
  void OnAdsDidError(const std::string& message);
  void OnAdsDidStart(const std::string& placementId);
  void OnAdsDidFinish(const std::string& placementId, adsdk::VideoEnd result);

 private:
  adsdk::VideoAdsSdk* Sdk() const;
  // Raises the rewarded placement's list first, then the video one's, each on its own match.
  void Raise(const std::string& placementId,
             engine::ListenerList AdNetwork::Core::VideoAdEvent::*list);

  MainThreadRelay relay_;
  std::shared_ptr<adsdk::VideoAdsListener> listener_;
};

}  // namespace AdNetwork::Core
