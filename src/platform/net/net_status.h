// What the connectivity checker last found out about the way to the Internet.
// Only Connected counts as connected; the other three are treated alike by the app.
#pragma once

#include <array>
#include <string_view>

#include "platform/engine/enum_names.h"

namespace net {

enum class NetStatus {
  Pending,          // no check has finished yet
  NoDnsConnection,  // the endpoint could not be reached: no name, no route, refused, too slow
  WalledGarden,     // something answered, but not the endpoint's 204 (a captive portal)
  Connected,
};

inline constexpr std::array<engine::EnumName<NetStatus>, 4> kNetStatusNames{{
    {NetStatus::Pending, "pending"},
    {NetStatus::NoDnsConnection, "no-dns"},
    {NetStatus::WalledGarden, "walled-garden"},
    {NetStatus::Connected, "connected"},
}};
constexpr std::string_view NetStatusName(NetStatus status) {
  return engine::NameOf(kNetStatusNames, status);
}

}  // namespace net
