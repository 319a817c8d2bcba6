// Playback time texts: every key at 75.25 s, the minute and fraction edges, bad keys, and
// times the player never passes showing as zero.
#include <gtest/gtest.h>

#include <limits>

#include "media/audio_player_utils.h"

namespace {

// Each row gives a time, a key and the exact text wanted; a failing row prints its time and key
// and the rest still run. Digits are cut, not rounded: 59.99 stays 00:59 and 1.999 gives 0:01.99.
// Minutes run past 59 without turning into hours, so 3725 s, being 62 * 60 + 5, reads 62:05. Keys
// must match whole: a trailing space or newline gives error.
TEST(TimeFormatTest, EveryKeyAndTheEdges) {
  const struct {
    float t;
    const char* key;
    const char* want;
  } cases[] = {
      {75.25f, "#0:00", "1:15"},
      {75.25f, "#00:00", "01:15"},
      {75.25f, "#0.0", "15:2"},
      {75.25f, "00.0", "15:2"},
      {75.25f, "00.00", "15:25"},
      {75.25f, "00.000", "15:250"},
      {75.25f, "#00.000", "15:250"},
      {75.25f, "0:00.0", "1:15.2"},
      {75.25f, "#0:00.0", "1:15.2"},
      {75.25f, "0:00.00", "1:15.25"},
      {75.25f, "#0:00.00", "1:15.25"},
      {75.25f, "0:00.000", "1:15.250"},
      {75.25f, "#0:00.000", "1:15.250"},
      {0, "#00:00", "00:00"},
      {59.99f, "#00:00", "00:59"},
      {60, "#00:00", "01:00"},
      {3725, "#00:00", "62:05"},
      {3725, "#0:00", "62:05"},
      {1.999f, "0:00.00", "0:01.99"},
      {-5, "#00:00", "00:00"},
      {std::numeric_limits<float>::infinity(), "#00:00", "00:00"},
      {std::numeric_limits<float>::quiet_NaN(), "0:00.000", "0:00.000"},
      {75.25f, "#00:00 ", "error"},
      {75.25f, "mm:ss", "error"},
      {75.25f, "", "error"},
      {75.25f, "#00:00\n", "error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AudioPlayerUtils::TimeFormat(c.t, c.key), c.want) << c.t << " " << c.key;
  }
  // A null key must give the same text as an unknown one.
  EXPECT_EQ(AudioPlayerUtils::TimeFormat(75.25f, nullptr), "error");
}

}  // namespace
