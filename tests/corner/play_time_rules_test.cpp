// The play-time rules on tables of cases: stored settings, the day's count under a clock that
// runs, jumps and crosses midnight, and when the phone yawns and sleeps.
#include "corner/play_time_rules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace corner {
namespace {

// Fixed clock readings and stored values go through the rules and are compared with tables, so the
// results do not depend on the real time. At builds a moment in March 2024, matching stored days
// such as "2024-03-05". The reading functions return an optional and explain a refusal in a
// string, PlayTimeCounter adds up seconds from successive readings, and Judge turns limit, quiet
// hours, seconds played and grants into a mood.
device::LocalDateTime At(int day, int hour, int minute, int second = 0) {
  return {2024, 3, day, hour, minute, second};
}

TEST(PlayTimeSettings, StoredValuesOutOfRangeReadAsOff) {
  struct Case {
    int stored;
    bool valid;
  };
  // Zero is a valid setting and means no limit, while 60 is accepted and 61 refused.
  for (auto [stored, valid] : std::vector<Case>{{0, true},
                                                {10, true},
                                                {60, true},
                                                {5, false},
                                                {-10, false},
                                                {61, false},
                                                {9999, false}}) {
    std::string why;
    EXPECT_EQ(ReadLimit(stored, why).has_value(), valid) << stored;
    // The reason is filled in exactly when the value is refused.
    EXPECT_EQ(why.empty(), valid) << stored;
  }
}

// A grown-up's grant is kept in seconds beside its day; a day that is no date dates nothing.
TEST(PlayTimeSettings, StoredGrantsAndTheirDayRead) {
  // A grant need not be whole minutes (603), and a full day of 86400 seconds is still accepted.
  for (auto [stored, valid] : std::vector<std::pair<int, bool>>{
           {603, true}, {86400, true}, {0, false}, {-600, false}, {25 * 3600 + 1, false}}) {
    std::string why;
    EXPECT_EQ(ReadGrantSeconds("PlayExtraSeconds", stored, why).has_value(), valid) << stored;
    EXPECT_EQ(why.find("PlayExtraSeconds") != std::string::npos, !valid) << why;
  }
  EXPECT_EQ(MidnightOf("2024-03-05"), At(5, 0, 0).ToSeconds());
  // Noon on the 5th plus twelve hours is the midnight that begins the 6th.
  EXPECT_EQ(MidnightOf("2024-03-06"), At(5, 12, 0).ToSeconds() + 12 * 3600);
  for (const char* day : {"", "2024-02-30", "2024-3-05", "2024-03-05T10", "abcd-ef-gh"})
    EXPECT_FALSE(MidnightOf(day)) << day;
}

TEST(PlayTimeSettings, QuietHoursReadAndSpanMidnight) {
  struct Case {
    const char* stored;
    bool valid;
    int minute;  // a minute of the day to test
    bool inside;
  };
  // The start belongs to the span and the end does not: for 19:30-07:00, minute 1380 is past 1170
  // and minute 180 is before 420, so both are inside, while 420 itself is outside. Rows that are
  // refused never use their minute.
  for (const Case& c : std::vector<Case>{{"19:30-07:00", true, 23 * 60, true},
                                         {"19:30-07:00", true, 3 * 60, true},
                                         {"19:30-07:00", true, 7 * 60, false},
                                         {"19:30-07:00", true, 19 * 60 + 29, false},
                                         {"07:00-19:30", true, 12 * 60, true},
                                         {"07:00-19:30", true, 23 * 60, false},
                                         {"08:00-08:00", false, 0, false},
                                         {"24:00-07:00", false, 0, false},
                                         {"7:00-8:00", false, 0, false},
                                         {"", false, 0, false},
                                         {"19:30", false, 0, false}}) {
    std::string why;
    auto quiet = ReadQuietHours(c.stored, why);
    ASSERT_EQ(quiet.has_value(), c.valid) << c.stored;
    if (quiet) {
      EXPECT_EQ(quiet->Contains(c.minute), c.inside) << c.stored << " at " << c.minute;
      // A span that was read must write back as the same text.
      EXPECT_EQ(quiet->ToString(), c.stored);
    } else {
      EXPECT_NE(why.find(c.stored), std::string::npos) << why;
    }
  }
}

// Each case: the clock readings fed in order (playing all along) and the total expected.
TEST(PlayTimeCounter, CountsOnlyTheClocksOrdinarySteps) {
  struct Case {
    const char* what;
    std::vector<device::LocalDateTime> readings;
    int seconds;
  };
  // A jump adds nothing and counting resumes from the new reading: set back an hour gives 3 + 0 +
  // 1 = 4. Across midnight the old day's second is dropped, and the step into 00:00:00 counts for
  // the new day, giving 2.
  for (const Case& c : std::vector<Case>{
           {"steady seconds", {At(5, 10, 0, 0), At(5, 10, 0, 1), At(5, 10, 0, 2)}, 2},
           {"a leap ahead (suspend)",
            {At(5, 10, 0, 0), At(5, 10, 0, 1), At(5, 12, 0, 0), At(5, 12, 0, 1)},
            2},
           {"set back an hour",
            {At(5, 10, 0, 0), At(5, 10, 0, 3), At(5, 9, 0, 3), At(5, 9, 0, 4)},
            4},
           {"across midnight",
            {At(5, 23, 59, 58), At(5, 23, 59, 59), At(6, 0, 0, 0), At(6, 0, 0, 1)},
            2},
           {"back across midnight keeps the day",
            {At(6, 0, 0, 1), At(6, 0, 0, 3), At(5, 23, 0, 0), At(5, 23, 0, 1)},
            3},
       }) {
    PlayTimeCounter counter;
    for (const auto& t : c.readings) counter.Observe(t, true);
    EXPECT_EQ(counter.seconds(), c.seconds) << c.what;
  }
}

TEST(PlayTimeCounter, RestoresTheSameDayOnlyAndNotWhileNotPlaying) {
  PlayTimeCounter today;
  today.Restore("2024-03-05", 300);
  today.Observe(At(5, 10, 0, 0), true);
  // The flag of the later reading decides whether a step counts, so only the step to 10:00:02 is
  // added to the restored 300.
  today.Observe(At(5, 10, 0, 1), false);
  today.Observe(At(5, 10, 0, 2), true);
  EXPECT_EQ(today.seconds(), 301);

  PlayTimeCounter yesterday;
  yesterday.Restore("2024-03-04", 300);
  // Observe returns true here, where the reading falls on a later day than the restored count, and
  // the old 300 seconds are gone.
  EXPECT_TRUE(yesterday.Observe(At(5, 10, 0, 0), true));
  EXPECT_EQ(yesterday.seconds(), 0);

  PlayTimeCounter damaged;
  damaged.Restore("2024-03-05", -40);
  EXPECT_EQ(damaged.seconds(), 0);
}

TEST(PlayTimeJudge, YawnsThenSleepsAndGrantsWake) {
  // Minutes of the day, from 1170 to 420, so the span wraps past midnight.
  const QuietHours evening{19 * 60 + 30, 7 * 60};
  struct Case {
    const char* what;
    // The limit is in minutes but played is in seconds: 10 stands against 600.
    int limit;
    std::optional<QuietHours> quiet;
    int played;
    // In order: extra seconds added to the limit, the moment until which quiet hours are lifted,
    // and the moment until which both rules are waived.
    Grants grants;
    device::LocalDateTime now;
    Mood mood;
  };
  const int64_t noon = At(5, 12, 0).ToSeconds();
  // Yawning begins with 120 seconds left: 479 of 600 leaves 121 and stays awake, 480 yawns. The
  // same warning precedes quiet hours, as 19:28:30 is 90 seconds before 19:30. A waiver ends at
  // its own moment, so one until noon no longer helps at noon, and 900 seconds against 600 means
  // sleep.
  for (const Case& c : std::vector<Case>{
           {"no rules", 0, std::nullopt, 99999, {}, At(5, 12, 0), Mood::Awake},
           {"time left", 10, std::nullopt, 479, {}, At(5, 12, 0), Mood::Awake},
           {"two minutes left", 10, std::nullopt, 480, {}, At(5, 12, 0), Mood::Yawning},
           {"limit reached", 10, std::nullopt, 600, {}, At(5, 12, 0), Mood::Asleep},
           {"ten more minutes", 10, std::nullopt, 600, {600, 0, 0}, At(5, 12, 0), Mood::Awake},
           {"before quiet hours", 0, evening, 0, {}, At(5, 19, 28, 30), Mood::Yawning},
           {"quiet evening", 0, evening, 0, {}, At(5, 21, 0), Mood::Asleep},
           {"quiet after midnight", 0, evening, 0, {}, At(6, 6, 59), Mood::Asleep},
           {"morning", 0, evening, 0, {}, At(6, 7, 0), Mood::Awake},
           {"quiet pass",
            0,
            evening,
            0,
            {0, At(5, 21, 10).ToSeconds(), 0},
            At(5, 21, 0),
            Mood::Awake},
           {"waived until midnight",
            10,
            evening,
            900,
            {0, 0, NextMidnight(At(5, 12, 0))},
            At(5, 23, 0),
            Mood::Awake},
           {"waiver over", 10, std::nullopt, 900, {0, 0, noon}, At(5, 12, 0), Mood::Asleep},
       }) {
    EXPECT_EQ(Judge(c.limit, c.quiet, c.played, c.grants, c.now).mood, c.mood) << c.what;
  }
}

}  // namespace
}  // namespace corner
