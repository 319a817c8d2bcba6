// A preference store that lives only as long as the object: for tests and for headless runs
// without a data folder. Same reading and tracing rules as the persistent store.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/device/preferences.h"

namespace device {

class MemoryPreferences final : public Preferences {
 public:
  explicit MemoryPreferences(engine::Trace* trace = nullptr) : Preferences(trace) {}

 protected:
  std::optional<PreferenceValue> Load(std::string_view key) const override;
  bool Store(std::string_view key, const PreferenceValue& value) override;
  bool Erase(std::string_view key) override;

 private:
  std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace device
