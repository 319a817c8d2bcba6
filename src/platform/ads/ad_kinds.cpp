/*
 * Holds the fixed pairing of networks and ad kinds as a switch; an unlisted pair, such as Admob
 * with Video, gives false.
 */
#include "platform/ads/ad_kinds.h"

namespace adsdk {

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
