#include "platform/ads/ad_kinds.h"

namespace adsdk {

std::string_view NetworkName(Network network) {
  switch (network) {
    case Network::Admob:
      return "admob";
    case Network::VideoAds:
      return "videoads";
    case Network::Startapp:
      return "startapp";
  }
  return "?";
}

std::string_view KindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
    case AdKind::Banner:
      return "banner";
    case AdKind::Splash:
      return "splash";
    case AdKind::Video:
      return "video";
  }
  return "?";
}

std::optional<Network> ParseNetwork(std::string_view text) {
  for (Network n : {Network::Admob, Network::VideoAds, Network::Startapp}) {
    if (NetworkName(n) == text) return n;
  }
  return std::nullopt;
}

std::optional<AdKind> ParseKind(std::string_view text) {
  for (AdKind k :
       {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::Splash, AdKind::Video}) {
    if (KindName(k) == text) return k;
  }
  return std::nullopt;
}

bool Serves(Network network, AdKind kind) {
  switch (network) {
    case Network::Admob:
      return kind == AdKind::Interstitial || kind == AdKind::Rewarded || kind == AdKind::Banner;
    case Network::VideoAds:
      return kind == AdKind::Video || kind == AdKind::Rewarded;
    case Network::Startapp:
      return kind == AdKind::Interstitial || kind == AdKind::Rewarded || kind == AdKind::Banner ||
             kind == AdKind::Splash;
  }
  return false;
}

}  // namespace adsdk
