// Reading scenario files: words and quotes, and every kind of unreadable line reported with
// its file, line and reason before anything runs.
#include "app/scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/game_object.h"
#include "scenes/registry.h"

namespace {

// Checks the two steps that turn scenario text into commands: splitting one line into words, and
// reading a whole file against a registry. The reading test writes its cases one at a time into a
// temporary file and compares either plain success or the exact error text. Nothing read here is
// run; this component exists so that the registry knows one operation, whose single bool parameter
// gives `call` lines an argument count to be checked against.
class Lamp : public engine::Component {
 public:
  void Switch(bool) {}
};

TEST(SplitWords, QuotesCommentsAndEscapes) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // A quoted empty string still yields a word, while a line with only a comment yields none.
  // Inside quotes a # is plain text and spaces at either end are kept.
  std::vector<Case> cases = {
      {"wait 1.5", {"wait", "1.5"}},
      {"  expect text labelTxt \"Checking Connection\"  # comment",
       {"expect", "text", "labelTxt", "Checking Connection"}},
      {"call A.B \" abc \"", {"call", "A.B", " abc "}},
      {"expect text x \"say \\\"hi\\\"\"", {"expect", "text", "x", "say \"hi\""}},
      {"expect text x \"\"", {"expect", "text", "x", ""}},
      {"# only a comment", {}},
      {"expect trace \"a # b\"", {"expect", "trace", "a # b"}},
  };
  // The words and the error are fresh for each case, so nothing left from one line can make the
  // next one match.
  for (auto& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(app::SplitWords(c.line, words, error)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  std::vector<std::string> words;
  std::string error;
  EXPECT_FALSE(app::SplitWords("expect text x \"open", words, error));
  EXPECT_EQ(error, "a quoted argument is not closed");
}

TEST(ReadScenario, BadLinesNameFileLineAndReason) {
  scenes::Registry registry;
  registry.Component<Lamp>("Lamp").Op("Switch", &Lamp::Switch);
  // One file per process: several checkouts may run this suite at once.
  auto file = (std::filesystem::temp_directory_path() /
               ("tp_scenario_test_" + std::to_string(::getpid()) + ".scn"))
                  .string();
  struct Case {
    std::string line;
    std::string reason;  // empty: reads
  };
  // The limits are tried from both sides. A wait of 604800 s, which is 7 * 24 * 3600, still reads.
  // 2147483648 frames of 1/60 s come to about 35.8 million seconds, so that line is refused
  // although its number is well formed.
  std::vector<Case> cases = {
      {"wait 2", ""},
      {"frames 3", ""},
      {"call Lamp.Switch true", ""},
      {"battery 0.5", ""},
      {"expect color x 1,0,0,1", ""},
      {"screenshot home.png", ""},
      {"wait .5e-1", ""},
      {"expect fill x 0.25", ""},
      {"wait 604800", ""},
      {"jump 3", "unknown command 'jump'"},
      {"wait soon", "usage: wait SECONDS"},
      {"wait -1", "usage: wait SECONDS"},
      {"frames 1.5", "usage: frames N"},
      // Numbers that overflow or underflow the type they are used as, and non-decimal ones.
      {"wait 1e-400", "usage: wait SECONDS"},
      {"wait 4e-320", "usage: wait SECONDS"},
      {"wait 0x10", "usage: wait SECONDS"},
      {"wait nan", "usage: wait SECONDS"},
      {"timescale 1e-400", "usage: timescale X (0 or more)"},
      {"battery 1e-40", "usage: battery LEVEL (0 to 1, or -1 for unknown)"},
      {"expect fill x 1e-400", "usage: expect fill NAME X"},
      {"expect color x 1,1e-50,0,1", "usage: expect color NAME white|green|red|yellow|R,G,B,A"},
      {"frames 99999999999999999999", "usage: frames N"},
      {"expect page x 99999999999", ""},
      // Time beyond a simulated week, in one wait or in frames.
      {"wait 1e12", "a wait of more than a simulated week (604800 s)"},
      {"frames 2147483648", "the scenario runs for more than a simulated week (604800 s)"},
      {"net sideways", "expected connected|no-dns|walled-garden|pending|timeout, not 'sideways'"},
      {"battery 2", "usage: battery LEVEL (0 to 1, or -1 for unknown)"},
      {"clock 2024-03-05 15:00", "usage: clock YYYY-MM-DDTHH:MM:SS"},
      {"ads admob splash fill", "expected interstitial|rewarded|banner, not 'splash'"},
      {"call Lamp.Fly", "unknown operation 'Lamp.Fly'"},
      {"call Lamp.Switch", "Lamp.Switch takes 1 argument(s), not 0"},
      {"expect active x maybe", "usage: expect active NAME true|false"},
      {"expect color x purple", "usage: expect color NAME white|green|red|yellow|R,G,B,A"},
      {"expect smell x", "unknown check 'smell'"},
      {"screenshot ../up.png", "usage: screenshot NAME.png (a plain file name)"},
      {"ad close", "ad close: not available"},
      {"camera a " + std::string(1'000'000, '1') + "x1", "camera: not available"},
  };
  for (auto& c : cases) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read. Opening it again truncates the previous case. The leading comment line
    // puts the tested line second, which shows that comment lines are counted.
    std::ofstream(file) << "# first line\n" << c.line << "\n";
    std::string error;
    auto scenario = app::ReadScenario(file, registry, {"battery"}, 1.0 / 60, error);
    if (c.reason.empty()) {
      EXPECT_TRUE(scenario) << c.line << ": " << error;
    } else {
      EXPECT_FALSE(scenario) << c.line;
      // The whole message is compared, so the file path, the line number 2 and the reason must all
      // be exact.
      EXPECT_EQ(error, file + ":2: " + c.reason) << c.line;
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
