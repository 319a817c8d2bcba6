// One table of names per enum, read both ways: the trace writes a value's name, the scene
// registry and the scenario commands read a name back. Constant data; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

// "?" for a value the table does not list (only a cast can make one).
template <class E, std::size_t N>
constexpr std::string_view NameOf(const std::array<EnumName<E>, N>& names, E value) {
  for (const auto& entry : names) {
    if (entry.value == value) return entry.name;
  }
  return "?";
}

template <class E, std::size_t N>
constexpr std::optional<E> ValueOf(const std::array<EnumName<E>, N>& names, std::string_view name) {
  for (const auto& entry : names) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

}  // namespace engine
