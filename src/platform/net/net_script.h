// What every check of the simulated connectivity checker comes to, as a scenario's
// `net connected|no-dns|walled-garden|pending|timeout` sets it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/engine/enum_names.h"

namespace net {

enum class NetScript {
  Connected,
  NoDns,
  WalledGarden,
  Pending,  // a check finishes with no result yet: the status stays (or becomes) pending
  Timeout,  // each check runs out of time once the time limit has passed in frame time
};

// The scenario word for a script ("no-dns"), and back; nullopt for any other word.
inline constexpr std::array<engine::EnumName<NetScript>, 5> kNetScriptNames{{
    {NetScript::Connected, "connected"},
    {NetScript::NoDns, "no-dns"},
    {NetScript::WalledGarden, "walled-garden"},
    {NetScript::Pending, "pending"},
    {NetScript::Timeout, "timeout"},
}};
constexpr std::string_view NetScriptName(NetScript script) {
  return engine::NameOf(kNetScriptNames, script);
}
constexpr std::optional<NetScript> ParseNetScript(std::string_view word) {
  return engine::ValueOf(kNetScriptNames, word);
}

// The accepted words, for an error message about any other: "connected|no-dns|...".
inline constexpr std::string_view kNetScriptWords =
    "connected|no-dns|walled-garden|pending|timeout";

}  // namespace net
