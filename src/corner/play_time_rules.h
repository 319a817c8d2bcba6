// The parents' play-time rules as pure code: the stored settings read back, the day's counted
// play time by the device clock (midnight, clock jumps), and whether the phone should sleep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/local_date_time.h"

namespace corner {

// The limits a parent can choose, in minutes; 0 is no limit.
inline constexpr int kLimitChoices[] = {0, 10, 15, 20, 30, 45, 60};
// The sun yawns this long before the limit or before quiet hours begin.
inline constexpr int kYawnSeconds = 120;
// A step of the device clock longer than this is a jump (suspend, a new time zone), not play.
inline constexpr int64_t kLongestStepSeconds = 5;

// From and to, in minutes after midnight; `from > to` spans midnight (19:30 to 07:00).
struct QuietHours {
  int from = 0;
  int to = 0;
  bool Contains(int minuteOfDay) const;
  // "19:30-07:00", the stored form.
  std::string ToString() const;
};

// A stored limit, or nullopt with `why` set when it is none of the choices.
std::optional<int> ReadLimit(int stored, std::string& why);
// "HH:MM" to minutes after midnight.
std::optional<int> ReadClockTime(std::string_view text);
// The stored form "HH:MM-HH:MM"; nullopt with `why` for a malformed or empty (equal) span.
std::optional<QuietHours> ReadQuietHours(std::string_view stored, std::string& why);

// The day's counted play time. Feed it the device clock every frame.
class PlayTimeCounter {
 public:
  // The total stored for `day` ("YYYY-MM-DD"); a negative or absurd total reads as 0.
  void Restore(std::string day, int seconds);
  // Counts the clock's step since the last call when `playing`; a new, later day starts from 0.
  // A day earlier than the one counted (the clock set back) keeps the total: going back must
  // not hand out a fresh day. Returns true when the day started again.
  bool Observe(const device::LocalDateTime& now, bool playing);
  int seconds() const { return seconds_; }
  const std::string& day() const { return day_; }

 private:
  std::string day_;
  int seconds_ = 0;
  std::optional<int64_t> last_;
};

enum class Mood { Awake, Yawning, Asleep };

// What the grown-up allowed on the sleep screen, for the counted day.
struct Grants {
  int extraSeconds = 0;        // more play time on top of the limit
  int64_t quietPassUntil = 0;  // device seconds: quiet hours are ignored before then
  int64_t waivedUntil = 0;     // device seconds: no limit and no quiet hours before then
};

// The most a stored grant reaches: a day's play, or past the end of its day by less than an hour.
inline constexpr int kLongestGrantSeconds = 25 * 3600;
// A grant as stored (seconds of play, or after its day's midnight); nullopt with `why` when it
// is out of range.
std::optional<int> ReadGrantSeconds(std::string_view key, int stored, std::string& why);

struct Verdict {
  Mood mood = Mood::Awake;
  bool quiet = false;  // asleep or yawning for quiet hours rather than the limit
};

Verdict Judge(int limitMinutes, const std::optional<QuietHours>& quiet, int playedSeconds,
              const Grants& grants, const device::LocalDateTime& now);

// "YYYY-MM-DD" of a device time.
std::string DayOf(const device::LocalDateTime& t);
// Device seconds of the midnight that begins `day` ("YYYY-MM-DD"); nullopt when it is no date.
std::optional<int64_t> MidnightOf(std::string_view day);
// Device seconds of the next local midnight after `t`.
int64_t NextMidnight(const device::LocalDateTime& t);

}  // namespace corner
