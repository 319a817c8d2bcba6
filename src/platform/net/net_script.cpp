/*
 * Translates between scripts and scenario words by scanning one table in either direction, so both
 * lookups share the same pairs.
 */
#include "platform/net/net_script.h"

#include <array>
#include <utility>

namespace net {

namespace {

constexpr std::array<std::pair<NetScript, std::string_view>, 5> kNames{{
    {NetScript::Connected, "connected"},
    {NetScript::NoDns, "no-dns"},
    {NetScript::WalledGarden, "walled-garden"},
    {NetScript::Pending, "pending"},
    {NetScript::Timeout, "timeout"},
}};

}  // namespace

std::string_view NetScriptName(NetScript script) {
  for (const auto& [value, name] : kNames) {
    if (value == script) return name;
  }
  return "unknown";
}

// The match is exact, case included: "no-dns" gives NoDns, while "No-DNS" and the fallback name
// "unknown" give nullopt.
std::optional<NetScript> ParseNetScript(std::string_view word) {
  for (const auto& [value, name] : kNames) {
    if (name == word) return value;
  }
  return std::nullopt;
}

}  // namespace net
