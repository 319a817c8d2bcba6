#include "media/audio_player_utils.h"

#include <cmath>
#include <cstdio>

namespace {

enum Value { M, S, F1, F2, F3 };

struct Group {
  Value value;
  int digits;      // printed at least, with leading zeros
  char separator;  // written before the group, 0 for none
};

struct Pattern {
  const char* key;
  Group groups[3];
  int count;
};

// "#0" and "0" both print at least one digit, "#00" and "00" two, "000" three.
constexpr Pattern kPatterns[] = {
    {"#0:00", {{M, 1, 0}, {S, 2, ':'}}, 2},
    {"#00:00", {{M, 2, 0}, {S, 2, ':'}}, 2},
    {"#0.0", {{S, 1, 0}, {F1, 1, ':'}}, 2},
    {"00.0", {{S, 2, 0}, {F1, 1, ':'}}, 2},
    {"00.00", {{S, 2, 0}, {F2, 2, ':'}}, 2},
    {"00.000", {{S, 2, 0}, {F3, 3, ':'}}, 2},
    {"#00.000", {{S, 2, 0}, {F3, 3, ':'}}, 2},
    {"0:00.0", {{M, 1, 0}, {S, 2, ':'}, {F1, 1, '.'}}, 3},
    {"0:00.00", {{M, 1, 0}, {S, 2, ':'}, {F2, 2, '.'}}, 3},
    {"0:00.000", {{M, 1, 0}, {S, 2, ':'}, {F3, 3, '.'}}, 3},
    {"#0:00.0", {{M, 1, 0}, {S, 2, ':'}, {F1, 1, '.'}}, 3},
    {"#0:00.00", {{M, 1, 0}, {S, 2, ':'}, {F2, 2, '.'}}, 3},
    {"#0:00.000", {{M, 1, 0}, {S, 2, ':'}, {F3, 3, '.'}}, 3},
};

// Every step in float, as the labels have always been computed: the product is rounded to
// single precision before the remainder is taken, and the remainder is the truncating one.
float Compute(Value v, float t) {
  switch (v) {
    case M:
      return std::floor(t / 60.0f);
    case S:
      return std::fmod(std::floor(t), 60.0f);
    case F1:
      return std::floor(std::fmod(static_cast<float>(t * 10.0f), 10.0f));
    case F2:
      return std::floor(std::fmod(static_cast<float>(t * 100.0f), 100.0f));
    case F3:
      return std::floor(std::fmod(static_cast<float>(t * 1000.0f), 1000.0f));
  }
  return 0;
}

}  // namespace

std::string AudioPlayerUtils::TimeFormat(float toConvert, const std::string* format) {
  if (!format) return "error";
  const Pattern* pattern = nullptr;
  for (const Pattern& p : kPatterns) {
    if (*format == p.key) pattern = &p;
  }
  if (!pattern) return "error";
  const float t = std::isfinite(toConvert) && toConvert > 0 ? toConvert : 0.0f;
  std::string out;
  for (int i = 0; i < pattern->count; ++i) {
    const Group& g = pattern->groups[i];
    if (g.separator) out += g.separator;
    // Whole numbers, printed in full however many digits (no cut, no grouping).
    char digits[64];
    std::snprintf(digits, sizeof digits, "%0*.0f", g.digits,
                  static_cast<double>(Compute(g.value, t)));
    out += digits;
  }
  return out;
}
