// Names shared by the three ad-network stand-ins: which network, which kind of ad, and how the
// trace spells them ("admob.interstitial.load").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace adsdk {

enum class Network { Admob, VideoAds, Startapp };
enum class AdKind { Interstitial, Rewarded, Banner, Splash, Video };

std::string_view NetworkName(Network network);
std::string_view KindName(AdKind kind);
std::optional<Network> ParseNetwork(std::string_view text);
std::optional<AdKind> ParseKind(std::string_view text);
// Whether the network serves that kind at all (AdMob has no splash, the video network no banner).
bool Serves(Network network, AdKind kind);

// How a video ad on screen ended, as the video network reports it.
enum class VideoEnd { Failed, Skipped, Finished };

}  // namespace adsdk
