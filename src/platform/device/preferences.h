// The app's persistent key-value store of ints, floats and texts. Reads of a missing key, or of
// a key stored with another type, give the caller's default; every write is traced as "pref".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {
class Trace;
}

namespace device {

using PreferenceValue = std::variant<int, float, std::string>;

class Preferences {
 public:
  // The key whose value never appears in the trace.
  static constexpr std::string_view kProtectedKey = "Password";

  explicit Preferences(engine::Trace* trace = nullptr) : trace_(trace) {}
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;
  virtual ~Preferences() = default;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const { return Load(key).has_value(); }
  // The stored value whatever its type (checks and tools that show the store).
  std::optional<PreferenceValue> Find(std::string_view key) const { return Load(key); }

  // True once the value is stored for good (durably committed, for a persistent store). A
  // failed write leaves the earlier value in place and is logged by the store; one the disk
  // cannot take now is kept in memory, read back, and stored once the disk takes writes again.
  bool SetInt(std::string_view key, int value) { return Set(key, PreferenceValue(value)); }
  bool SetFloat(std::string_view key, float value) { return Set(key, PreferenceValue(value)); }
  bool SetString(std::string_view key, std::string_view value) {
    return Set(key, PreferenceValue(std::string(value)));
  }
  bool DeleteKey(std::string_view key) { return Erase(key); }

  void SetTrace(engine::Trace* trace) { trace_ = trace; }

  // "KEY VALUE" as the trace shows a write: ints as integers, floats in their shortest exact
  // form, texts as they are but with \n, \r, \t and \\ escaped (other control characters
  // shown as ?), the protected key as <protected>. Deleting a key is not traced.
  static std::string TraceDetail(std::string_view key, const PreferenceValue& value);

 protected:
  virtual std::optional<PreferenceValue> Load(std::string_view key) const = 0;
  virtual bool Store(std::string_view key, const PreferenceValue& value) = 0;
  virtual bool Erase(std::string_view key) = 0;

 private:
  bool Set(std::string_view key, const PreferenceValue& value);

  engine::Trace* trace_;
};

}  // namespace device
