// The grown-up gate in the real window under a virtual display: the house ad's link reaches the
// desktop's opener only after the sum is answered; "Back" and a wrong answer open nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/window_drive.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

using tinyphone_test::HaveTool;

TEST(UrlGateWindow, TheLinkOpensOnlyPastTheRightAnswer) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  fs::path dir = fs::temp_directory_path() / ("tp_gate_window_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "bin");
  // The desktop opener runs the first xdg-open on PATH: this one writes down what it was given.
  std::ofstream(dir / "bin/xdg-open")
      << "#!/bin/sh\necho \"$1\" >> " << (dir / "opened.txt") << "\n";
  fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
  // The window fills the 540 x 960 display: window points are canvas points halved. Every kind
  // simulated but the URL opener; the house
  // ad comes with the exit dialog (either key on home), its action button sits at (270, 720).
  // The gate's keys: 1 2 3 / 4 5 6 / 7 8 9 / 0 from canvas (260, 840), 280 across, 180 down.
  std::ofstream(dir / "drive.sh")
      << "B=" << TINYPHONE_BINARY << "\ncd " << dir << "\n"
      << "export PATH=" << (dir / "bin").string() << ":$PATH\n"
      << window_drive::Preamble() << "count() { grep -c \"$1\" trace.txt; }\n"
      << "wait_count() { for i in $(seq 600); do [ $(count \"$1\") -ge $2 ] && return; sleep 0.1;"
         " done; }\n"
      << "answer() { answer_in trace.txt; }\n"
      << "ask() { press 270 720; wait_count 'gate question' $1; }\n"
      << "$B --sim net,audio,ads,battery,clock,camera,mic,gallery,permission --data-dir data "
         "--trace"
         " > trace.txt 2> err.txt &\n"
      << "PID=$!\n"
      << "WID=$(timeout 60 xdotool search --sync --onlyvisible --name Tinyphone | head -1)\n"
      << "wait_count 'scene 1 loaded' 1; sleep 1.5\n"
      << "xdotool key --window $WID Left\n"
      << "wait_count 'house.interstitial.show' 1; sleep 1.2\n"
      << "ask 1; press 270 800; wait_count 'gate back' 1\n"
      << "ask 2; A=$(answer); type_number $(( A == 18 ? 17 : A + 1 )); wait_count 'gate wrong' 1\n"
      << "ask 3; type_number $(answer); wait_count 'gate passed' 1\n"
      << "for i in $(seq 100); do [ -f opened.txt ] && break; sleep 0.1; done\n"
      << "kill -TERM $PID; wait $PID\n";
  std::string command =
      "timeout 240 xvfb-run -a -s '-screen 0 540x960x24' bash " + (dir / "drive.sh").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string trace = tinyphone_test::ReadFile(dir / "trace.txt");
  EXPECT_NE(trace.find("gate back"), std::string::npos) << trace;
  EXPECT_NE(trace.find("gate wrong"), std::string::npos) << trace;
  EXPECT_NE(trace.find("gate passed"), std::string::npos) << trace;
  // Three taps handed the link over (and traced it); one of them got past the grown-up.
  std::string opened = tinyphone_test::ReadFile(dir / "opened.txt");
  EXPECT_TRUE(opened.starts_with("https://example.com/apps/")) << opened;
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 1) << opened;
  fs::remove_all(dir);
}

}  // namespace
