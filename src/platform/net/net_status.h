// What the connectivity checker last found out about the way to the Internet.
// Only Connected counts as connected; the other three are treated alike by the app.
#pragma once

#include <string_view>

namespace net {

enum class NetStatus {
  Pending,          // no check has finished yet
  NoDnsConnection,  // the endpoint could not be reached: no name, no route, refused, too slow
  WalledGarden,     // something answered, but not the endpoint's 204 (a captive portal)
  Connected,
};

constexpr std::string_view NetStatusName(NetStatus status) {
  switch (status) {
    case NetStatus::Pending:
      return "pending";
    case NetStatus::NoDnsConnection:
      return "no-dns";
    case NetStatus::WalledGarden:
      return "walled-garden";
    case NetStatus::Connected:
      return "connected";
  }
  return "unknown";
}

}  // namespace net
