/*
 * Draws test ads under one root object that survives scene changes, and turns taps and passing
 * time into the callbacks supplied with each ad. Show stores the ad in shown_ and builds its
 * overlay; Close, Click and EndVideo then act on shown_, and Tick counts a self-running video down
 * to EndVideo. Callbacks are taken out before Hide clears shown_, so they can still run once the
 * overlay is gone. Banners are kept apart from this, one per network, and are switched on and off
 * rather than rebuilt. Detach has to run while the world still exists.
 */
#include "platform/ads/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/sprite.h"

namespace adsdk {

namespace {

std::string Title(Network network) {
  switch (network) {
    case Network::Admob:
      return "AdMob";
    case Network::VideoAds:
      return "Video Ads";
    case Network::Startapp:
      return "Startapp";
  }
  return "";
}

std::string KindTitle(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial:
      return "Interstitial";
    case AdKind::Rewarded:
      return "Rewarded";
    case AdKind::Banner:
      return "Banner";
    case AdKind::Splash:
      return "Splash";
    case AdKind::Video:
      return "Video";
  }
  return "";
}

// Splits 0xRRGGBB into opaque 0..1 channels: 0xff8a65 gives 255, 138 and 101, so about 1, 0.54 and
// 0.40.
ui::Color Hex(unsigned rgb) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1};
}

ui::Color Tint(Network network) {
  switch (network) {
    case Network::Admob:
      return Hex(0xff8a65);
    case Network::VideoAds:
      return Hex(0x9575cd);
    case Network::Startapp:
      return Hex(0x4db6ac);
  }
  return ui::Color::White;
}

ui::Text& Label(engine::GameObject& parent, std::string name, std::string text,
                const ui::Placement& placement, const ui::TextStyle& style) {
  auto& o = parent.AddChild(std::move(name));
  ui::Place(o, placement);
  return ui::AddLabel(o, std::move(text), style);
}

constexpr float kCloseSize = 260;

}  // namespace

AdScreen::AdScreen(engine::World& world) : world_(&world) {
  world.AddTicker(this);
}

AdScreen::~AdScreen() {
  Detach();
}

// Clearing world_ makes a second call, such as the destructor's, return at once, and turns later
// Show and ShowBanner calls into no-ops. The ad on screen is forgotten without running its
// callbacks.
void AdScreen::Detach() {
  if (!world_) return;
  world_->RemoveTicker(this);
  world_ = nullptr;
  shown_.reset();
}

// Made on first use, and again if the handle no longer finds the object. Callers check world_
// first.
engine::GameObject& AdScreen::Root() {
  if (auto* root = root_.Get()) return *root;
  auto& root = world_->CreateRoot("AdScreen");
  ui::Stretch(root);
  root.SurviveSceneChange();
  root_ = &root;
  return root;
}

std::optional<Network> AdScreen::ShownNetwork() const {
  return shown_ ? std::optional(shown_->network) : std::nullopt;
}

std::optional<AdKind> AdScreen::ShownKind() const {
  return shown_ ? std::optional(shown_->kind) : std::nullopt;
}

// Hide comes first because it resets shown_; an ad replaced this way gets no callback. left_ is
// set before the overlay is built, since BuildOverlay already runs a Tick for videos.
void AdScreen::Show(FullScreenAd ad) {
  if (!world_) return;
  Hide();
  shown_ = std::move(ad);
  left_ = shown_->seconds;
  BuildOverlay(*shown_);
}

void AdScreen::BuildOverlay(const FullScreenAd& ad) {
  auto& overlay = Root().AddChild("TestAd");
  overlay_ = &overlay;
  ui::Stretch(overlay);
  // The cover is a raycast target over the whole window: the phone keys below get nothing.
  overlay.AddComponent<ui::Image>().color = Tint(ad.network);
  overlay.AddComponent<ui::ScreenCover>();
  const ui::Color white = ui::Color::White;
  const ui::Color ink = Hex(0x263238);
  auto& card = overlay.AddChild("card");
  ui::Place(card, {.position = {0, -40}, .size = {900, 1100}});
  card.AddComponent<ui::Image>().color = white;
  Label(card, "badge", "TEST AD", {.position = {0, -440}, .size = {800, 120}},
        {96, Tint(ad.network)});
  Label(card, "network", Title(ad.network), {.position = {0, -250}, .size = {860, 170}},
        {140, ink});
  Label(card, "kind", KindTitle(ad.kind), {.position = {0, -90}, .size = {860, 120}}, {90, ink});
  Label(card, "note", "Nothing to buy here: this ad is a test.",
        {.position = {0, 60}, .size = {860, 90}}, {44, ink, false});
  ui::AddPressable(card, "action", {.position = {0, 430}, .size = {560, 150}}, Tint(ad.network),
                   "Learn more", {75, white}, [this] { Click(); });
  // A toddler's finger: 260 canvas units are 130 px on the phone-sized window. At the top
  // corner, as far from the phone's keys at the bottom as the ad goes.
  auto closeSprite = closeLook_ ? closeLook_() : nullptr;
  auto& close = ui::AddPressable(overlay, "close", {{1, 0}, {-40, 40}, {kCloseSize, kCloseSize}},
                                 closeSprite ? white : Hex(0xef5350), closeSprite ? "" : "X",
                                 {130, white}, [this] { Close(); });
  if (closeSprite) close.image->sprite = closeSprite;
  if (ad.video) {
    countdown_ =
        &Label(card, "countdown", "", {.position = {0, 150}, .size = {860, 100}}, {64, ink});
    // Inside the card, well above the window's bottom corners where the phone's keys sit: a
    // child pressing a key must not end the ad.
    const ui::Color grey = Hex(0xeceff1);
    ui::AddPressable(overlay, "skip", {.position = {-220, 240}, .size = {360, 120}}, grey, "Skip",
                     {64, ink}, [this] { EndVideo(VideoEnd::Skipped); });
    ui::AddPressable(overlay, "fail", {.position = {220, 240}, .size = {360, 120}}, grey, "Fail",
                     {64, ink}, [this] { EndVideo(VideoEnd::Failed); });
    // Fills the countdown label now rather than on the next frame. It stays last because a Tick
    // can end the video and clear shown_, which ad refers to.
    Tick(engine::Time{});
  }
}

void AdScreen::Hide() {
  if (auto* overlay = overlay_.Get()) overlay->Destroy();
  overlay_ = {};
  countdown_ = {};
  shown_.reset();
}

// Hiding before the callback lets that callback show another ad without it being torn down here.
// An ad with staysAfterVideo reports onClose even while its video runs; other videos report
// Skipped through onVideoEnd instead.
bool AdScreen::Close() {
  if (!shown_) return false;
  auto onClose = std::move(shown_->onClose);
  bool video = shown_->video && !shown_->staysAfterVideo;
  auto onVideoEnd = shown_->onVideoEnd;
  Hide();
  // Closing a video ad before its end is skipping it.
  if (video) {
    if (onVideoEnd) onVideoEnd(VideoEnd::Skipped);
  } else if (onClose) {
    onClose();
  }
  return true;
}

bool AdScreen::Click() {
  if (!shown_) return false;
  Network network = shown_->network;
  if (shown_->onClick) shown_->onClick();
  if (learnMore_) learnMore_(network);
  return true;
}

// The close picture and banner area are read when an overlay or banner is built, so those already
// up keep theirs; learnMore_ is read at each click.
void AdScreen::Fit(CloseLook closeLook, LearnMore learnMore, BannerArea bannerArea) {
  closeLook_ = std::move(closeLook);
  learnMore_ = std::move(learnMore);
  bannerArea_ = std::move(bannerArea);
}

// Without staysAfterVideo the ad is hidden and the end reported. With it, a finished video reports
// its end and leaves the ad up for Close, while Skipped or Failed goes straight to Close, which
// runs onClose and not onVideoEnd.
bool AdScreen::EndVideo(VideoEnd end) {
  if (!shown_ || !shown_->video) return false;
  auto onVideoEnd = shown_->onVideoEnd;
  if (shown_->staysAfterVideo) {
    // The reward is in; the child still closes the ad.
    shown_->video = false;
    if (auto* text = countdown_.Get()) {
      text->SetText(end == VideoEnd::Finished ? "Reward earned!" : "");
    }
    if (auto* overlay = overlay_.Get()) {
      // These names must match the buttons BuildOverlay adds directly under the overlay.
      for (const char* name : {"skip", "fail"}) {
        if (auto* o = overlay->Find(name)) o->SetActive(false);
      }
    }
    if (end != VideoEnd::Finished) return Close();
  } else {
    Hide();
  }
  if (onVideoEnd) onVideoEnd(end);
  return true;
}

void AdScreen::Tick(const engine::Time& time) {
  if (!shown_ || !shown_->video) return;
  // Unscaled time keeps the countdown running at its own pace whatever the game's time scale.
  if (shown_->countsDownByItself) left_ -= time.unscaledDeltaTime;
  if (auto* text = countdown_.Get()) {
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the time is used up.
    int seconds = static_cast<int>(std::ceil(std::max(0.0, left_)));
    text->SetText(shown_->countsDownByItself ? "Video ends in " + std::to_string(seconds)
                                             : "Video playing");
  }
  // Kept last, since EndVideo may clear shown_.
  if (shown_->countsDownByItself && left_ <= 0) EndVideo(VideoEnd::Finished);
}

void AdScreen::ShowBanner(Network network, ui::Vec2 anchor, ui::Vec2 size,
                          std::function<void()> onClick) {
  if (!world_) return;
  // A banner that still exists is only switched back on: the anchor, size and onClick of this call
  // are ignored until RemoveBanner has dropped the old one.
  if (auto* banner = banners_[network].Get()) {
    banner->SetActive(true);
    return;
  }
  auto& banner = Root().AddChild("Banner_" + std::string(NetworkName(network)));
  std::optional<ui::Rect> area = bannerArea_ ? bannerArea_() : std::nullopt;
  if (area) {
    // Narrowed to the area, and placed so that all of it lies inside.
    size.x = std::min(size.x, area->width);
    size.y = std::min(size.y, area->height);
    // The anchor shares out the free space, not the full area. In an area at y 100 and 1800 high,
    // a strip 200 high with anchor y 1 lands at 100 + 1600 = 1700 and ends at 1900, the area's
    // bottom edge.
    ui::Vec2 at{area->x + anchor.x * (area->width - size.x),
                area->y + anchor.y * (area->height - size.y)};
    ui::Place(banner, {{0, 0}, at, size});
  } else {
    ui::Place(banner, {anchor, {0, 0}, size});
  }
  banner.AddComponent<ui::Image>().color = Tint(network);
  auto& button = banner.AddComponent<ui::Button>();
  button.image = banner.GetComponent<ui::Image>();
  button.onClick.AddListener(std::move(onClick));
  // The text follows the strip's height up to a limit: 100 high gives 45, and from about 134 up it
  // stays 60.
  Label(banner, "caption", "TEST BANNER  " + Title(network), {.size = size},
        {std::min(60.0f, size.y * 0.45f), ui::Color::White});
  banners_[network] = &banner;
}

void AdScreen::HideBanner(Network network) {
  if (auto* banner = banners_[network].Get()) banner->SetActive(false);
}

void AdScreen::RemoveBanner(Network network) {
  if (auto* banner = banners_[network].Get()) banner->Destroy();
  banners_.erase(network);
}

// Looks up with find because operator[] would insert an entry, which a const method cannot do.
bool AdScreen::BannerShown(Network network) const {
  auto it = banners_.find(network);
  auto* banner = it == banners_.end() ? nullptr : it->second.Get();
  return banner && banner->activeSelf();
}

}  // namespace adsdk
