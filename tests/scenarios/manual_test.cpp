// The help and the manual keep up with the command line: every option the help lists is in the
// man page, and the help names every kind of service the window can simulate.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "app/options.h"
#include "tinyphone_run.h"

namespace {

TEST(Manual, HelpAndManPageNameEveryOptionAndSimulatedKind) {
  auto help = tinyphone_test::RunTinyphone("--help");
  ASSERT_EQ(help.code, 0);
  std::string manual = tinyphone_test::ReadFile(TINYPHONE_SOURCE_DIR "/data/tinyphone.6");
  ASSERT_FALSE(manual.empty());
  std::set<std::string> options;
  std::regex option("--([a-z][a-z-]*)");
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it)
    options.insert((*it)[1]);
  EXPECT_GT(options.size(), 10u) << help.out;
  for (const std::string& name : options) {
    std::string roff = "\\-\\-" + std::regex_replace(name, std::regex("-"), "\\-");
    EXPECT_NE(manual.find(roff), std::string::npos) << "--" << name << " is not in the man page";
  }
  for (const std::string& kind : app::SimulatedKinds())
    EXPECT_NE(help.out.find(" " + kind + ","), std::string::npos) << kind << "\n" << help.out;
  for (const char* group : {"Window only:", "Headless only", "Window and headless:"})
    EXPECT_NE(help.out.find(group), std::string::npos) << group;
}

}  // namespace
