/*
 * Turns stored play-time settings into checked values, counts the day's play and judges from both
 * whether the phone stays awake, yawns or sleeps. Readers return nullopt for a malformed value,
 * and the ones that take `why` fill it with the reason. PlayTimeCounter is the one piece with
 * state: Restore loads it, Observe advances it, and its total goes to Judge as a plain number.
 * Judge and the date helpers work on the device's local seconds, so grants and midnights compare
 * directly.
 */
#include "corner/play_time_rules.h"

#include <algorithm>
#include <cstdio>

namespace corner {

namespace {

constexpr int kMinutesADay = 24 * 60;

// True for empty text too, so callers check the length first.
bool Digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers pass at most four checked digits, so the sum cannot overflow.
int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

// With 19:30-07:00 (1170 to 420), minute 1380 passes the first test and minute 60 the second; 420
// itself is already outside.
bool QuietHours::Contains(int minuteOfDay) const {
  if (from < to) return minuteOfDay >= from && minuteOfDay < to;
  return minuteOfDay >= from || minuteOfDay < to;
}

std::string QuietHours::ToString() const {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d-%02d:%02d", from / 60, from % 60, to / 60, to % 60);
  return text;
}

std::optional<int> ReadLimit(int stored, std::string& why) {
  for (int choice : kLimitChoices) {
    if (stored == choice) return stored;
  }
  why = "a daily limit of " + std::to_string(stored) + " minutes is none of 10, 15, 20, 30, 45, 60";
  return std::nullopt;
}

std::optional<int> ReadClockTime(std::string_view text) {
  // The length test comes first because the tests after it index into the text.
  if (text.size() != 5 || text[2] != ':' || !Digits(text.substr(0, 2)) || !Digits(text.substr(3)))
    return std::nullopt;
  int hours = (text[0] - '0') * 10 + (text[1] - '0');
  int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

std::optional<QuietHours> ReadQuietHours(std::string_view stored, std::string& why) {
  auto dash = stored.find('-');
  std::optional<int> from, to;
  if (dash != std::string_view::npos) {
    from = ReadClockTime(stored.substr(0, dash));
    to = ReadClockTime(stored.substr(dash + 1));
  }
  if (!from || !to) {
    why = "quiet hours '" + std::string(stored) + "' are not HH:MM-HH:MM";
    return std::nullopt;
  }
  // Contains would take an equal pair as the whole day, so it is refused here.
  if (*from == *to) {
    why = "quiet hours '" + std::string(stored) + "' start and end at the same time";
    return std::nullopt;
  }
  return QuietHours{*from, *to};
}

std::optional<int> ReadGrantSeconds(std::string_view key, int stored, std::string& why) {
  if (stored > 0 && stored <= kLongestGrantSeconds) return stored;
  why = std::string(key) + " of " + std::to_string(stored) + " seconds is out of range";
  return std::nullopt;
}

void PlayTimeCounter::Restore(std::string day, int seconds) {
  day_ = std::move(day);
  seconds_ = seconds < 0 || seconds > 24 * 3600 ? 0 : seconds;
}

bool PlayTimeCounter::Observe(const device::LocalDateTime& now, bool playing) {
  int64_t at = now.ToSeconds();
  std::string today = DayOf(now);
  bool newDay = false;
  // ISO dates sort as text in calendar order. The reset comes before the step is added, so a step
  // across midnight counts for the new day.
  if (day_.empty() || today > day_) {
    newDay = !day_.empty();
    if (newDay) seconds_ = 0;
    day_ = std::move(today);
  }
  if (playing && last_) {
    int64_t step = at - *last_;
    // Backwards or a leap ahead: the time between is not known to be play.
    if (step > 0 && step <= kLongestStepSeconds) seconds_ += static_cast<int>(step);
  }
  // Moved on even when not playing, so a pause is not counted once play resumes.
  last_ = at;
  return newDay;
}

Verdict Judge(int limitMinutes, const std::optional<QuietHours>& quiet, int playedSeconds,
              const Grants& grants, const device::LocalDateTime& now) {
  int64_t at = now.ToSeconds();
  if (at < grants.waivedUntil) return {};
  Verdict verdict;
  if (quiet && at >= grants.quietPassUntil) {
    int minute = now.hour * 60 + now.minute;
    if (quiet->Contains(minute)) return {Mood::Asleep, true};
    int secondOfDay = minute * 60 + now.second;
    // The added day keeps the remainder positive: at 23:59:30 with quiet hours from 00:01, 60 -
    // 86370 + 86400 gives 90 seconds, a yawn.
    int untilQuiet = (quiet->from * 60 - secondOfDay + kMinutesADay * 60) % (kMinutesADay * 60);
    if (untilQuiet <= kYawnSeconds) verdict = {Mood::Yawning, true};
  }
  if (limitMinutes > 0) {
    int left = limitMinutes * 60 + grants.extraSeconds - playedSeconds;
    if (left <= 0) return {Mood::Asleep, false};
    // When both are near, the limit's yawn replaces the one for quiet hours.
    if (left <= kYawnSeconds) verdict = {Mood::Yawning, false};
  }
  return verdict;
}

std::string DayOf(const device::LocalDateTime& t) {
  return t.ToIso().substr(0, 10);
}

std::optional<int64_t> MidnightOf(std::string_view day) {
  if (day.size() != 10 || day[4] != '-' || day[7] != '-' || !Digits(day.substr(0, 4)) ||
      !Digits(day.substr(5, 2)) || !Digits(day.substr(8, 2)))
    return std::nullopt;
  device::LocalDateTime midnight;
  midnight.year = Number(day.substr(0, 4));
  midnight.month = Number(day.substr(5, 2));
  midnight.day = Number(day.substr(8, 2));
  if (!midnight.IsValid()) return std::nullopt;
  return midnight.ToSeconds();
}

int64_t NextMidnight(const device::LocalDateTime& t) {
  device::LocalDateTime midnight = t;
  midnight.hour = midnight.minute = midnight.second = 0;
  // Adding a day in seconds needs no care for month or year ends.
  return midnight.ToSeconds() + 24 * 3600;
}

}  // namespace corner
