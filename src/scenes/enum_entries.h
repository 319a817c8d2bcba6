// The registry's form of an enum's name table, so that a scene file and the trace spell each
// value the same way: r.Enum<E>("Type", EnumEntries(kTypeNames)).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/enum_names.h"

namespace scenes {

template <class E, std::size_t N>
std::vector<std::pair<std::string, E>> EnumEntries(
    const std::array<engine::EnumName<E>, N>& names) {
  std::vector<std::pair<std::string, E>> entries;
  entries.reserve(N);
  for (const auto& entry : names) entries.emplace_back(std::string(entry.name), entry.value);
  return entries;
}

}  // namespace scenes
