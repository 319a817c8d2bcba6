// The device's battery level for the status bar's gauge: 0 to 1, or -1 when it cannot be told.
// The desktop reads the machine's power-supply class; headless runs use a settable level.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace device {

class Battery {
 public:
  static constexpr float kUnknown = -1;

  virtual ~Battery() = default;
  virtual float Level() = 0;
};

// Linux: the supplies of type "Battery" under the power-supply class (a peripheral's battery,
// such as a wireless mouse's, does not count); several batteries give their mean capacity.
// The gauge asks every frame, so the files are read again only after `refresh` has passed.
class SystemBattery final : public Battery {
 public:
  explicit SystemBattery(std::filesystem::path root = "/sys/class/power_supply",
                         std::chrono::steady_clock::duration refresh = std::chrono::seconds(5));

  float Level() override;

 private:
  float Read() const;

  std::filesystem::path root_;
  std::chrono::steady_clock::duration refresh_;
  std::optional<std::chrono::steady_clock::time_point> readAt_;
  float level_ = kUnknown;
};

// Full unless a scenario sets it (`battery LEVEL`).
class SimulatedBattery final : public Battery {
 public:
  float Level() override { return level_; }
  // 0 to 1, or kUnknown; anything else throws a one-line std::runtime_error naming the value.
  void SetLevel(float level);

 private:
  float level_ = 1;
};

}  // namespace device
