// What a test ad looks like on screen: a full-window overlay naming the network and the kind,
// with a close a toddler hits (and for video ads a countdown with skip and fail), and banners.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_kinds.h"
#include "platform/engine/handle.h"
#include "platform/engine/ticker.h"
#include "platform/ui/geometry.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
struct Sprite;
class Text;
}  // namespace ui

namespace adsdk {

struct FullScreenAd {
  Network network = Network::Admob;
  AdKind kind = AdKind::Interstitial;
  // Video ads count down; when the countdown runs by itself its end is the video's finish.
  bool video = false;
  bool countsDownByItself = false;
  double seconds = 5;
  // Rewarded ads stay up after their video with a close button; the video network's end.
  bool staysAfterVideo = false;
  std::function<void()> onClose;
  std::function<void()> onClick;
  std::function<void(VideoEnd)> onVideoEnd;
};

class AdScreen : public engine::Ticker {
 public:
  explicit AdScreen(engine::World& world);
  ~AdScreen() override;
  AdScreen(const AdScreen&) = delete;
  AdScreen& operator=(const AdScreen&) = delete;

  // Covers the whole window until closed; a new ad replaces one still shown.
  void Show(FullScreenAd ad);
  bool Showing() const { return shown_.has_value(); }
  std::optional<Network> ShownNetwork() const;
  std::optional<AdKind> ShownKind() const;
  // As the child acts on the ad on screen; false when there is none (or it has no such end).
  bool Close();
  bool Click();
  bool EndVideo(VideoEnd end);

  // How the ads fit the app, asked as each is shown: the close's picture (else a plain button),
  // what "Learn more" does besides telling the network (else nothing), and the canvas rect
  // banners lie in, clear of the phone's keys (else the whole window).
  using CloseLook = std::function<std::shared_ptr<const ui::Sprite>()>;
  using LearnMore = std::function<void(Network)>;
  using BannerArea = std::function<std::optional<ui::Rect>()>;
  void Fit(CloseLook closeLook, LearnMore learnMore, BannerArea bannerArea);

  // A strip at a point of the banner area: anchor (0..1, 0..1), y down, the strip inside it.
  void ShowBanner(Network network, ui::Vec2 anchor, ui::Vec2 size, std::function<void()> onClick);
  void HideBanner(Network network);
  void RemoveBanner(Network network);
  bool BannerShown(Network network) const;

  void Tick(const engine::Time& time) override;
  // A video ad counts down every frame; a still one waits for a tap.
  double NextTickIn(const engine::Time&) const override {
    return shown_ && shown_->video ? 0 : engine::kNothingDue;
  }
  // Before the world goes: the overlay's objects die with it.
  void Detach();

 private:
  engine::GameObject& Root();
  void Hide();
  void BuildOverlay(const FullScreenAd& ad);

  engine::World* world_;
  engine::Handle<engine::GameObject> root_;
  engine::Handle<engine::GameObject> overlay_;
  engine::Handle<ui::Text> countdown_;
  std::optional<FullScreenAd> shown_;
  double left_ = 0;
  std::map<Network, engine::Handle<engine::GameObject>> banners_;
  CloseLook closeLook_;
  LearnMore learnMore_;
  BannerArea bannerArea_;
};

}  // namespace adsdk
