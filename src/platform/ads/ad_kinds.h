// Names shared by the three ad-network stand-ins: which network, which kind of ad, and how the
// trace spells them ("admob.interstitial.load").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/enum_names.h"

namespace adsdk {

enum class Network { Admob, VideoAds, Startapp };
enum class AdKind { Interstitial, Rewarded, Banner, Splash, Video };

inline constexpr std::array<engine::EnumName<Network>, 3> kNetworkNames{{
    {Network::Admob, "admob"},
    {Network::VideoAds, "videoads"},
    {Network::Startapp, "startapp"},
}};
inline constexpr std::array<engine::EnumName<AdKind>, 5> kAdKindNames{{
    {AdKind::Interstitial, "interstitial"},
    {AdKind::Rewarded, "rewarded"},
    {AdKind::Banner, "banner"},
    {AdKind::Splash, "splash"},
    {AdKind::Video, "video"},
}};

constexpr std::string_view NetworkName(Network network) {
  return engine::NameOf(kNetworkNames, network);
}
constexpr std::string_view KindName(AdKind kind) {
  return engine::NameOf(kAdKindNames, kind);
}
constexpr std::optional<Network> ParseNetwork(std::string_view text) {
  return engine::ValueOf(kNetworkNames, text);
}
constexpr std::optional<AdKind> ParseKind(std::string_view text) {
  return engine::ValueOf(kAdKindNames, text);
}
// Whether the network serves that kind at all (AdMob has no splash, the video network no banner).
bool Serves(Network network, AdKind kind);

// How a video ad on screen ended, as the video network reports it.
enum class VideoEnd { Failed, Skipped, Finished };

}  // namespace adsdk
