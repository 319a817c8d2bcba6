/*
 * Serves the base class's reads and writes from a map; Store never reports failure, so each write
 * goes on to the trace.
 */
#include "platform/device/memory_preferences.h"

namespace device {

std::optional<PreferenceValue> MemoryPreferences::Load(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryPreferences::Store(std::string_view key, const PreferenceValue& value) {
  values_.insert_or_assign(std::string(key), value);
  return true;
}

bool MemoryPreferences::Erase(std::string_view key) {
  // An absent key counts as erased.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  return true;
}

}  // namespace device
