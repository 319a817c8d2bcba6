// The Startapp network's SDK as the adapter sees it: one shared instance that makes interstitial
// and banner objects and shows the splash. Objects report their events on the SDK's own thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/enum_names.h"

namespace adsdk {

enum class StartappTheme { DeepBlue, Sky, AshenSky, Blaze, Gloomy, Ocean };
enum class StartappOrientation { Portrait, Landscape, Auto };
enum class StartappBannerPosition { Top, Bottom };
enum class StartappAdMode { Automatic, FullScreen, OfferWall, Video, Rewarded };
enum class StartappEvent { Clicked, Loaded, LoadingFailed, Closed, Shown, VideoCompleted };

struct StartappSplashConfig {
  StartappTheme theme = StartappTheme::DeepBlue;
  StartappOrientation orientation = StartappOrientation::Portrait;
};

class StartappInterstitial {
 public:
  using Listener = std::function<void(StartappEvent)>;  // called on the SDK's thread
  virtual ~StartappInterstitial() = default;
  virtual void SetListener(Listener listener) = 0;
  virtual void Load(StartappAdMode mode) = 0;
  virtual bool IsReady() const = 0;
  virtual void Show(const std::string& tag = "") = 0;
};

class StartappBanner {
 public:
  using Listener = std::function<void(StartappEvent)>;  // called on the SDK's thread
  virtual ~StartappBanner() = default;
  virtual void SetListener(Listener listener) = 0;
  virtual void ShowInPosition(StartappBannerPosition position, const std::string& tag = "") = 0;
  virtual void Hide() = 0;
};

class StartappSdk {
 public:
  virtual ~StartappSdk() = default;
  virtual std::shared_ptr<StartappInterstitial> CreateInterstitial() = 0;
  virtual std::shared_ptr<StartappBanner> CreateBanner() = 0;
  virtual void ShowSplash(const StartappSplashConfig& config) = 0;
};

// The words of the trace and of scene files.
inline constexpr std::array<engine::EnumName<StartappAdMode>, 5> kStartappAdModeNames{{
    {StartappAdMode::Automatic, "automatic"},
    {StartappAdMode::FullScreen, "fullscreen"},
    {StartappAdMode::OfferWall, "offerwall"},
    {StartappAdMode::Video, "video"},
    {StartappAdMode::Rewarded, "rewarded"},
}};
inline constexpr std::array<engine::EnumName<StartappTheme>, 6> kStartappThemeNames{{
    {StartappTheme::DeepBlue, "deepBlue"},
    {StartappTheme::Sky, "sky"},
    {StartappTheme::AshenSky, "ashenSky"},
    {StartappTheme::Blaze, "blaze"},
    {StartappTheme::Gloomy, "gloomy"},
    {StartappTheme::Ocean, "ocean"},
}};
inline constexpr std::array<engine::EnumName<StartappOrientation>, 3> kStartappOrientationNames{{
    {StartappOrientation::Portrait, "portrait"},
    {StartappOrientation::Landscape, "landscape"},
    {StartappOrientation::Auto, "auto"},
}};

}  // namespace adsdk
