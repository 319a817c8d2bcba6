/*
 * Turns the power-supply directory into one level between 0 and 1, and checks the level a
 * simulated battery is given. Level answers from a cached value and goes back to the files through
 * Read once the refresh time has passed. A supply that cannot be read or parsed is left out of the
 * mean.
 */
#include "platform/device/battery.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace device {

namespace {

// The first line of a small sysfs attribute, without its newline; nullopt when unreadable.
std::optional<std::string> ReadAttribute(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

}  // namespace

SystemBattery::SystemBattery(std::filesystem::path root,
                             std::chrono::steady_clock::duration refresh)
    : root_(std::move(root)), refresh_(refresh) {}

float SystemBattery::Level() {
  auto now = std::chrono::steady_clock::now();
  // An empty readAt_ forces the first read. An unknown level is cached like any other, so a
  // battery that appears shows up at the next refresh.
  if (!readAt_ || now - *readAt_ >= refresh_) {
    level_ = Read();
    readAt_ = now;
  }
  return level_;
}

float SystemBattery::Read() const {
  std::error_code error;
  std::filesystem::directory_iterator entries(root_, error);
  if (error) return kUnknown;
  int sum = 0;
  int count = 0;
  for (const auto& entry : entries) {
    const auto& supply = entry.path();
    if (ReadAttribute(supply / "type") != "Battery") continue;
    // "Device" marks the battery of a peripheral, not of the machine itself.
    if (ReadAttribute(supply / "scope") == "Device") continue;
    auto capacity = ReadAttribute(supply / "capacity");
    if (!capacity) continue;
    const std::string_view text = *capacity;
    int percent = 0;
    auto [end, parsed] = std::from_chars(text.data(), text.data() + text.size(), percent);
    // The whole text must be a number: "85" counts, "85%" or an empty line skips the supply.
    if (parsed != std::errc() || end != text.data() + text.size()) continue;
    sum += std::clamp(percent, 0, 100);
    ++count;
  }
  if (count == 0) return kUnknown;
  // Capacities of 80 and 50 give 130 / 2 / 100 = 0.65.
  return static_cast<float>(sum) / static_cast<float>(count) / 100.0f;
}

void SimulatedBattery::SetLevel(float level) {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (level != kUnknown && !(level >= 0 && level <= 1)) {
    throw std::runtime_error("battery level " + std::to_string(level) +
                             ": expected 0 to 1, or -1 for unknown");
  }
  level_ = level;
}

}  // namespace device
