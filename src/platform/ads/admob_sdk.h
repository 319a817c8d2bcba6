// The AdMob network's SDK as the adapter sees it: global request configuration, start-up with a
// completion callback, a main-thread executor and interstitial, rewarded and banner objects.
// Ad objects report their events on the SDK's own thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace adsdk {

enum class ChildDirectedTag { Unspecified, True, False };
enum class AdmobSize { Banner, SmartBanner, IABBanner, Leaderboard, MediumRectangle };
enum class AdmobPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class AdmobEvent {
  Loaded,
  FailedToLoad,
  Opening,
  FailedToShow,
  Closed,
  LeavingApplication,
  UserEarnedReward
};

struct AdmobRequest {
  std::vector<std::string> keywords;
  std::optional<bool> childDirected;
  std::vector<std::pair<std::string, std::string>> extras;
};

struct AdmobInitStatus {
  bool ready = true;
};

class AdmobAd {
 public:
  using Listener = std::function<void(AdmobEvent)>;  // called on the SDK's thread
  virtual ~AdmobAd() = default;
  virtual void SetListener(Listener listener) = 0;
  virtual void Load(const AdmobRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;     // banners
  virtual void Destroy() = 0;  // interstitials and banners
};

class AdmobSdk {
 public:
  virtual ~AdmobSdk() = default;
  virtual void SetRequestConfiguration(ChildDirectedTag tag) = 0;
  // onComplete runs on the SDK's thread.
  virtual void Initialize(std::function<void(AdmobInitStatus)> onComplete) = 0;
  // Thread-safe: runs action at the SDK's next update on the main thread.
  virtual void RunOnMainThread(std::function<void()> action) = 0;
  virtual std::shared_ptr<AdmobAd> CreateInterstitial(std::string adUnitId) = 0;
  virtual std::shared_ptr<AdmobAd> CreateRewarded(std::string adUnitId) = 0;
  virtual std::shared_ptr<AdmobAd> CreateBanner(std::string adUnitId, AdmobSize size,
                                                AdmobPosition position) = 0;
};

}  // namespace adsdk
