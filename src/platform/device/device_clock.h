// The device's local wall-clock time, as the status bar shows it: the machine's own on the
// desktop, or a simulated one set by the scenario's `clock` command that advances with the frames.
#pragma once

#include <string_view>

#include "platform/device/local_date_time.h"
#include "platform/engine/ticker.h"

namespace device {

class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  virtual LocalDateTime Now() const = 0;
};

// The machine's local time, in its own time zone.
class SystemDeviceClock final : public DeviceClock {
 public:
  LocalDateTime Now() const override;
};

// Starts at a fixed moment (5 March 2024, 15:07:00) and advances by the frames' real time, so
// it keeps going at time scale 0 like a wall clock would.
class SimulatedDeviceClock final : public DeviceClock, public engine::Ticker {
 public:
  static constexpr LocalDateTime kDefaultStart{2024, 3, 5, 15, 7, 0};

  SimulatedDeviceClock() = default;
  explicit SimulatedDeviceClock(const LocalDateTime& start) { Set(start); }

  // Parses "YYYY-MM-DDTHH:MM:SS"; throws a one-line std::runtime_error naming the text.
  static LocalDateTime Parse(std::string_view text);

  void Set(const LocalDateTime& now);
  void Set(std::string_view text) { Set(Parse(text)); }

  LocalDateTime Now() const override;
  void Tick(const engine::Time& time) override;
  double NextTickIn(const engine::Time&) const override { return engine::kNothingDue; }

 private:
  int64_t startSeconds_ = kDefaultStart.ToSeconds();
  double elapsed_ = 0;  // real seconds since Set
};

}  // namespace device
