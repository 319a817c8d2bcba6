// A wall-clock date and time as the device shows it, with no time zone attached, so formatting
// and the simulated clock never depend on the zone of the machine running them.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace device {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;

  // True for a real calendar date (proleptic Gregorian) and a time of day within
  // 00:00:00..23:59:59.
  bool IsValid() const {
    auto date = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                std::chrono::day(static_cast<unsigned>(day));
    return month >= 1 && month <= 12 && day >= 1 && date.ok() && hour >= 0 && hour <= 23 &&
           minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  }

  // Seconds since 1970-01-01T00:00:00 on the same wall clock; the inverse of FromSeconds.
  int64_t ToSeconds() const {
    auto days = std::chrono::sys_days(std::chrono::year(year) /
                                      std::chrono::month(static_cast<unsigned>(month)) /
                                      std::chrono::day(static_cast<unsigned>(day)));
    return static_cast<int64_t>(days.time_since_epoch().count()) * 86400 + hour * 3600 +
           minute * 60 + second;
  }

  static LocalDateTime FromSeconds(int64_t seconds) {
    using namespace std::chrono;
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    year_month_day date{sys_days(std::chrono::days(days))};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
  }

  // "YYYY-MM-DDTHH:MM:SS", the form the scenario's `clock` command takes.
  std::string ToIso() const {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return text;
  }
};

}  // namespace device
