/*
 * Serves a plain video placement and a rewarded one through a single SDK listener. Initialized
 * starts the SDK and registers a Forwarder, whose callbacks move to the main thread, where Raise
 * matches the reported placement id to the lists to invoke. No ad objects are held here: readiness
 * and showing are asked of the SDK by placement.
 */
#include "ads/video_ads.h"

#include "platform/engine/trim.h"
#include "platform/engine/world.h"

namespace AdNetwork::Core {

namespace {

// What the SDK holds: it forwards each callback from the SDK thread to the adapter's main
// thread.
class Forwarder : public adsdk::VideoAdsListener {
 public:
  Forwarder(VideoAds& ads, std::function<void(std::function<void()>)> send)
      : ads_(ads), send_(std::move(send)) {}
  void OnAdsReady(const std::string& id) override {
    // The id is captured by value, because the SDK's string need not outlive the callback, while
    // this runs later on the main thread.
    send_([this, id] { ads_.OnAdsReady(id); });
  }
  void OnAdsDidError(const std::string& message) override {
    send_([this, message] { ads_.OnAdsDidError(message); });
  }
  void OnAdsDidStart(const std::string& id) override {
    send_([this, id] { ads_.OnAdsDidStart(id); });
  }
  void OnAdsDidFinish(const std::string& id, adsdk::VideoEnd result) override {
    send_([this, id, result] { ads_.OnAdsDidFinish(id, result); });
  }

 private:
  VideoAds& ads_;
  std::function<void(std::function<void()>)> send_;
};

}  // namespace

void VideoAds::Bind(engine::World& world) {
  relay_.Bind(world);
}

adsdk::VideoAdsSdk* VideoAds::Sdk() const {
  return relay_.world() ? relay_.world()->services().Find<adsdk::VideoAdsSdk>() : nullptr;
}

void VideoAds::Initialized() {
  auto* sdk = Sdk();
  // Once the SDK reports itself started, a later call neither starts it again nor registers
  // another listener.
  if (!sdk || sdk->IsInitialized()) return;
  sdk->Initialize(engine::Trim(gameId), testMode);
  listener_ = std::make_shared<Forwarder>(*this, relay_.Sender());
  sdk->AddListener(listener_);
}

bool VideoAds::IsVideoAdReady() const {
  auto* sdk = Sdk();
  return sdk && sdk->IsReady(engine::Trim(videoPlacement));
}

bool VideoAds::IsRewardedAdReady() const {
  auto* sdk = Sdk();
  return sdk && sdk->IsReady(engine::Trim(rewardedPlacement));
}

void VideoAds::ShowVideoAd() {
  // The readiness check also covers a missing SDK: it is false without one, so Sdk() can be used
  // directly after it.
  if (IsVideoAdReady()) Sdk()->Show(engine::Trim(videoPlacement));
}

void VideoAds::ShowRewardedAd() {
  if (IsRewardedAdReady()) Sdk()->Show(engine::Trim(rewardedPlacement));
}

void VideoAds::SetGDPR(bool consent) {
  if (auto* sdk = Sdk()) sdk->SetMetaData("gdpr", {{"consent", consent ? "true" : "false"}});
}

void VideoAds::Raise(const std::string& placementId,
                     engine::ListenerList AdNetwork::Core::VideoAdEvent::*list) {
  // The configured fields as they stand, untrimmed: a placement written with a space never
  // matches what the SDK reports.
  if (placementId == rewardedPlacement) (RewardedAdEvent.*list).Invoke();
  // Deliberately not an else: if both fields hold the same placement, one report raises both
  // lists, the rewarded one first.
  if (placementId == videoPlacement) (VideoAdEvent.*list).Invoke();
}

void VideoAds::OnAdsReady(const std::string& placementId) {
  Raise(placementId, &AdNetwork::Core::VideoAdEvent::OnAdsReady);
}

void VideoAds::OnAdsDidError(const std::string&) {
  // An error comes without a placement id, so it has a list of its own instead of going through
  // Raise; the message is not passed on.
  onAdsDidError.Invoke();
}

void VideoAds::OnAdsDidStart(const std::string& placementId) {
  Raise(placementId, &AdNetwork::Core::VideoAdEvent::OnAdsDidStart);
}

void VideoAds::OnAdsDidFinish(const std::string& placementId, adsdk::VideoEnd result) {
  // One SDK callback becomes three lists by outcome, so listeners can tell a full view from a
  // broken-off one: Skipped on the rewarded placement raises OnAdsDidSkipped, not OnAdsDidFinish.
  switch (result) {
    case adsdk::VideoEnd::Finished:
      Raise(placementId, &AdNetwork::Core::VideoAdEvent::OnAdsDidFinish);
      break;
    case adsdk::VideoEnd::Skipped:
      Raise(placementId, &AdNetwork::Core::VideoAdEvent::OnAdsDidSkipped);
      break;
    case adsdk::VideoEnd::Failed:
      Raise(placementId, &AdNetwork::Core::VideoAdEvent::OnAdsDidFailed);
      break;
    default:
      break;
  }
}

}  // namespace AdNetwork::Core
