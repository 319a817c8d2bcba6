// Culture formatting against what a user of each culture reads: the short time, the date line
// and whole numbers, and how the culture to run with is chosen.
#include "platform/device/culture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace device {
namespace {

struct CultureCase {
  const char* name;
  LocalDateTime time;
  const char* shortTime;
  const char* longDate;
  std::vector<std::pair<double, const char*>> numbers;
};

TEST(CultureTest, FormatsTimeDateAndWholeNumbersPerCulture) {
  const LocalDateTime afternoon{2024, 3, 5, 15, 7, 0};
  const LocalDateTime midnight{2024, 12, 31, 0, 5, 59};
  const std::vector<CultureCase> cases = {
      {"en-US",
       afternoon,
       "3:07 PM",
       "Tuesday, 05 March 2024",
       {{55.56, "56"}, {2.5, "3"}, {-2.5, "-3"}, {-0.2, "0"}, {1234567.4, "1234567"}}},
      {"en-US", midnight, "12:05 AM", "Tuesday, 31 December 2024", {}},
      {"de-DE",
       afternoon,
       "15:07",
       "Dienstag, 05 März 2024",
       {{55.56, "56"}, {-7.6, "-8"}, {1234.5, "1235"}}},
      {"de-DE", midnight, "00:05", "Dienstag, 31 Dezember 2024", {}},
      // Dates before 1582 stay on the same calendar as the clock's fields.
      {"en-US", {1500, 3, 5, 9, 30, 0}, "9:30 AM", "Monday, 05 March 1500", {}},
      {"fr-FR", afternoon, "15:07", "mardi, 05 mars 2024", {{99.5, "100"}, {-3.2, "-3"}}},
      // Eastern Arabic digits: the culture's own digits, not ASCII ones.
      {"ar-EG", afternoon, nullptr, nullptr, {{42.2, "\u0664\u0662"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.time.ToIso());
    Culture culture(c.name);
    if (c.shortTime) {
      EXPECT_EQ(culture.FormatShortTime(c.time), c.shortTime);
    }
    if (c.longDate) {
      EXPECT_EQ(culture.FormatLongDate(c.time), c.longDate);
    }
    for (const auto& [value, text] : c.numbers)
      EXPECT_EQ(culture.FormatNumberF0(value), text) << value;
  }
}

TEST(CultureTest, ShortTimeHasOnlyPlainSpaces) {
  // ICU's narrow no-break space before AM/PM must not reach a font that may lack it.
  Culture culture("en-US");
  for (int hour : {0, 9, 12, 23}) {
    std::string text = culture.FormatShortTime({2024, 3, 5, hour, 0, 0});
    EXPECT_EQ(text.find("\xE2\x80\xAF"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xC2\xA0"), std::string::npos) << text;
  }
}

TEST(CultureTest, UnknownNameIsAClearError) {
  for (const char* name : {"xx-YY", "", "not a culture", "12"}) {
    try {
      Culture culture(name);
      ADD_FAILURE() << "accepted '" << name << "' as " << culture.Name();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + name + "\""), std::string::npos)
          << e.what();
    }
  }
}

TEST(CultureTest, ResolvesExplicitThenEnvironmentThenDefault) {
  struct Case {
    std::optional<std::string> explicitName;
    std::map<std::string, std::string> env;
    const char* expected;
    bool logs;
  };
  const std::vector<Case> cases = {
      {"fr-FR", {{"LC_ALL", "de_DE.UTF-8"}}, "fr-FR", false},
      {"de_DE", {}, "de-DE", false},
      {std::nullopt, {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "de-DE", false},
      {std::nullopt,
       {{"LC_ALL", ""}, {"LC_TIME", "fr_FR@euro"}, {"LANG", "de_DE"}},
       "fr-FR",
       false},
      {std::nullopt, {{"LANG", "de_DE.UTF-8"}}, "de-DE", false},
      {std::nullopt, {{"LANG", "C.UTF-8"}}, "en-US", false},
      {std::nullopt, {{"LANG", "xx_YY.UTF-8"}}, "en-US", true},
      {std::nullopt, {}, "en-US", false},
      // An explicit unknown name is kept, so that building the culture reports it.
      {"xx-YY", {{"LANG", "de_DE.UTF-8"}}, "xx-YY", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> logged;
    auto env = [&](const char* variable) -> const char* {
      auto it = c.env.find(variable);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string name = Culture::ResolveName(
        c.explicitName, env, [&](std::string line) { logged.push_back(std::move(line)); });
    EXPECT_EQ(name, c.expected) << c.explicitName.value_or("(none)");
    EXPECT_EQ(logged.size(), c.logs ? 1u : 0u) << name;
  }
}

}  // namespace
}  // namespace device
