/*
 * Turns typed reads and writes into the Load and Store calls a backend implements. Getters filter
 * the loaded variant by type; setters meet in Set, which stores first and traces only what Store
 * accepted, in the text TraceDetail builds.
 */
#include "platform/device/preferences.h"

#include <charconv>

#include "platform/engine/trace.h"

namespace device {

namespace {

template <class T>
T Read(const std::optional<PreferenceValue>& stored, T defaultValue) {
  if (stored) {
    // Types are not converted: an int 3 read through GetFloat gives the default, not 3.0.
    if (auto* v = std::get_if<T>(&*stored)) return *v;
  }
  return defaultValue;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  return Read(Load(key), defaultValue);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  return Read(Load(key), defaultValue);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  return Read(Load(key), std::string(defaultValue));
}

bool Preferences::Set(std::string_view key, const PreferenceValue& value) {
  if (!Store(key, value)) return false;
  if (trace_) trace_->Write("pref", TraceDetail(key, value));
  return true;
}

std::string Preferences::TraceDetail(std::string_view key, const PreferenceValue& value) {
  std::string out(key);
  out += ' ';
  // Must come before the value is looked at, so its text never reaches the output.
  if (key == kProtectedKey) return out + "<protected>";
  if (auto* s = std::get_if<std::string>(&value)) {
    // One write is one trace line: a line break inside a text must not start a fake line.
    for (char c : *s) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\\':
          out += "\\\\";
          break;
        default:
          // The cast keeps UTF-8 bytes such as 0xC3 intact: where char is signed they are negative
          // and would pass for control characters.
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            out += '?';
          } else {
            out += c;
          }
      }
    }
    return out;
  }
  char buffer[64];
  std::to_chars_result r{};
  if (auto* i = std::get_if<int>(&value)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, *i);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value));
  }
  // to_chars writes no terminating NUL, so r.ptr marks the end.
  return out.append(buffer, r.ptr);
}

}  // namespace device
