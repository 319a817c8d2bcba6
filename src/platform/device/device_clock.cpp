/*
 * Gives the local date and time from one of two sources: the system clock, asked afresh on each
 * call, or a start moment in whole seconds plus the frame time added up since. For the second, Set
 * fixes the start and clears the sum, Tick adds to the sum, and Now joins the two and turns them
 * back into a date. Text has to pass Parse first, which throws before anything in the clock
 * changes, so a bad text leaves the running time as it was.
 */
#include "platform/device/device_clock.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>

namespace device {

LocalDateTime SystemDeviceClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};  // no leap second
}

LocalDateTime SimulatedDeviceClock::Parse(std::string_view text) {
  auto fail = [&](std::string_view why) -> LocalDateTime {
    throw std::runtime_error("clock \"" + std::string(text) + "\": " + std::string(why));
  };
  // Fixed layout: digits at these offsets, the separators between them.
  constexpr std::string_view kLayout = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != kLayout.size()) return fail("expected YYYY-MM-DDTHH:MM:SS");
  for (size_t i = 0; i < kLayout.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kLayout[i] == 'd' ? !digit : text[i] != kLayout[i]) {
      return fail("expected YYYY-MM-DDTHH:MM:SS");
    }
  }
  // No checks are needed here: the layout loop has proved that these are digits, and four of them
  // at most cannot overflow an int.
  auto number = [&](size_t at, size_t length) {
    int value = 0;
    for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  LocalDateTime time{number(0, 4),  number(5, 2),  number(8, 2),
                     number(11, 2), number(14, 2), number(17, 2)};
  if (time.month < 1 || time.month > 12) return fail("month must be 01 to 12");
  if (time.hour > 23) return fail("hour must be 00 to 23");
  if (time.minute > 59) return fail("minute must be 00 to 59");
  if (time.second > 59) return fail("second must be 00 to 59");
  if (!time.IsValid()) return fail("no such day in that month");
  return time;
}

void SimulatedDeviceClock::Set(const LocalDateTime& now) {
  if (!now.IsValid()) throw std::runtime_error("clock \"" + now.ToIso() + "\": not a valid time");
  startSeconds_ = now.ToSeconds();
  elapsed_ = 0;
}

LocalDateTime SimulatedDeviceClock::Now() const {
  // 60 steps of 1/60 s add up to a hair under 1 s in floating point; the tolerance makes a
  // one-second wait show one second later.
  auto whole = static_cast<int64_t>(std::floor(elapsed_ + 1e-6));
  return LocalDateTime::FromSeconds(startSeconds_ + whole);
}

void SimulatedDeviceClock::Tick(const engine::Time& time) {
  // Zero and negative steps are left out, so ticking never moves the clock backwards.
  if (time.unscaledDeltaTime > 0) elapsed_ += time.unscaledDeltaTime;
}

}  // namespace device
