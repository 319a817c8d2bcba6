// What every check of the simulated connectivity checker comes to, as a scenario's
// `net connected|no-dns|walled-garden|pending|timeout` sets it.
#pragma once

#include <optional>
#include <string_view>

namespace net {

enum class NetScript {
  Connected,
  NoDns,
  WalledGarden,
  Pending,  // a check neither finishes nor times out while this holds
  Timeout,  // each check runs out of time once the time limit has passed in frame time
};

// The scenario word for a script ("no-dns"), and back; nullopt for any other word.
std::string_view NetScriptName(NetScript script);
std::optional<NetScript> ParseNetScript(std::string_view word);

// The accepted words, for an error message about any other: "connected|no-dns|...".
inline constexpr std::string_view kNetScriptWords =
    "connected|no-dns|walled-garden|pending|timeout";

}  // namespace net
