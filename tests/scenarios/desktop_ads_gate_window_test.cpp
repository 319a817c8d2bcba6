// The window with the desktop's own ads and permissions under a virtual display: the networks
// say once each that they have no SDK here and the house ad serves; the settings page opens only
// past the grown-up gate, and a failed gate leaves the apps grid as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/window_drive.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

using tinyphone_test::HaveTool;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(DesktopAdsGateWindow, NoSdkLinesTheHouseAdAndTheSettingsGate) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  fs::path dir = fs::temp_directory_path() / ("tp_ads_gate_window_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Window points are canvas points halved. Simulated all but the ads and the permissions, as a
  // parent runs it. The gate's keys: 1 2 3 / 4 5 6 / 7 8 9 / 0 from canvas (260, 840), 280
  // across, 180 down; its Back at (270, 800). "mark" notes where the trace stood.
  std::ofstream(dir / "drive.sh")
      << "B=" << TINYPHONE_BINARY << "\ncd " << dir << "\n"
      << window_drive::Preamble() << "count() { grep -c \"$1\" trace.txt; }\n"
      << "wait_count() { for i in $(seq 600); do [ $(count \"$1\") -ge $2 ] && return; sleep 0.1;"
         " done; }\n"
      << "answer() { answer_in trace.txt; }\n"
      << "settings() { press 420 440; wait_count 'gate ask settings' $1; }\n"
      << "mark() { wc -l < trace.txt > $1; }\n"
      << "$B --sim net,audio,battery,clock,camera,mic,gallery,url --data-dir data --trace"
         " > trace.txt 2> err.txt &\n"
      << "PID=$!\n"
      << "WID=$(timeout 60 xdotool search --sync --onlyvisible --name Tinyphone | head -1)\n"
      << "wait_count 'scene 1 loaded' 1; sleep 1.5\n"
      << "press 270 560; wait_count 'active menu true' 1; sleep 1.3\n"
      << "press 270 395; wait_count 'active apps true' 1; sleep 1.3\n"
      << "mark failed_from\n"
      << "settings 1; press 270 800; wait_count 'gate back' 1\n"
      << "settings 2; A=$(answer); type_number $(( A == 18 ? 17 : A + 1 ));"
         " wait_count 'gate wrong' 1\n"
      << "sleep 1.5; mark failed_to\n"
      << "settings 3; type_number $(answer); wait_count 'gate passed' 1\n"
      << "wait_count 'house.interstitial.show' 1; sleep 1.2\n"
      << "press 455 210; wait_count 'active panelSetting true' 1; sleep 0.5\n"
      << "kill -TERM $PID; wait $PID\n";
  std::string command =
      "timeout 240 xvfb-run -a -s '-screen 0 540x960x24' bash " + (dir / "drive.sh").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string trace = tinyphone_test::ReadFile(dir / "trace.txt");

  // One line per network, before the phone shows.
  size_t loaded = trace.find("scene 1 loaded");
  for (const char* network : {"admob", "videoads", "startapp"}) {
    std::string line = std::string("log ") + network + ": no SDK on this platform";
    EXPECT_EQ(Count(trace, line), 1u) << network << "\n" << trace;
    EXPECT_LT(trace.find(line), loaded) << network;
  }

  // Back and a wrong answer: nothing on the grid moved, the page stayed shut.
  std::ifstream from(dir / "failed_from"), to(dir / "failed_to");
  size_t first = 0, last = 0;
  from >> first;
  to >> last;
  std::string failed, line;
  std::istringstream lines(trace);
  for (size_t n = 0; std::getline(lines, line); ++n)
    if (n >= first && n < last) failed += line + "\n";
  EXPECT_NE(failed.find("gate back"), std::string::npos) << failed;
  EXPECT_NE(failed.find("gate wrong"), std::string::npos) << failed;
  for (const char* moved : {"active ", "house.", "ad "})
    EXPECT_EQ(failed.find(moved), std::string::npos) << moved << "\n" << failed;

  // The right answer opens the page behind the house ad: no network fills here.
  size_t passed = trace.find("gate passed");
  size_t house = trace.find("house.interstitial.show", passed);
  EXPECT_NE(house, std::string::npos) << trace;
  EXPECT_NE(trace.find("active panelSetting true", house), std::string::npos) << trace;
  fs::remove_all(dir);
}

}  // namespace
