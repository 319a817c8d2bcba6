// The settings page in the real window under a virtual display: a mouse drag on the volume
// slider, typing a name, and the permission prompt inside the grown-up gate, which also opens
// the page: Back refuses for now, the next run asks again and the right answer allows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/window_drive.h"
#include "platform/device/sqlite_preferences.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

using tinyphone_test::HaveTool;

TEST(SettingsDesktop, DragTypeAndPermissionDialogAcrossTwoRuns) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  fs::path dir = fs::temp_directory_path() / ("tp_settings_window_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Window points are canvas points halved (540 x 960: the window fills the display). Every
  // simulated kind but permissions, so the window's prompt asks inside the grown-up gate, which
  // also stands before the page. The page opens from the apps grid; the house ad it shows is closed
  // with its close button. The gate's keys: 1 2 3 / 4 5 6 / 7 8 9 / 0 from canvas (260, 840), 280
  // across, 180 down; its Back at (270, 800).
  std::ofstream(dir / "drive.sh")
      << "B=" << TINYPHONE_BINARY << "\ncd " << dir << "\n"
      << window_drive::Preamble()
      // Each step waits for the trace line that says the screen is there (the window's trace
      // goes out line by line), then for its 1-second transition.
      << "count() { grep -c \"$2\" $1.txt; }\n"
      << "wait_for() { for i in $(seq 900); do [ $(count $1 \"$2\") -ge ${3:-1} ] && return;"
         " sleep 0.1; done; }\n"
      << "pass_gate() { type_number $(answer_in $1.txt); }\n"
      << "open_page() {\n"
      << "  $B --sim net,audio,ads,battery,clock,camera,mic,gallery,url --data-dir data --trace"
         " > $1.txt 2> $1.err &\n"
      << "  PID=$!\n"
      << "  WID=$(timeout 60 xdotool search --sync --onlyvisible --name Tinyphone | head -1)\n"
      << "  wait_for $1 'scene 1 loaded'; sleep 1.5\n"
      << "  press 270 560\n"  // menu
      << "  wait_for $1 'active menu true'; sleep 1.3\n"
      << "  press 270 395\n"  // apps
      << "  wait_for $1 'active apps true'; sleep 1.3\n"
      << "  press 420 440\n"  // settings
      << "  wait_for $1 'gate ask settings'; pass_gate $1\n"
      << "  wait_for $1 'house.interstitial.show'; sleep 1.2\n"
      << "  press 455 210\n"  // the ad's close
      << "  wait_for $1 'active panelSetting true'; sleep 1.2\n"
      << "}\n"
      << "open_page first\n"
      << "xdotool mousemove --window $WID 430 205 mousedown 1; sleep 0.2\n"
      << "xdotool mousemove --window $WID 390 205; sleep 0.1\n"
      << "xdotool mousemove --window $WID 340 205; sleep 0.1\n"
      << "xdotool mouseup 1; sleep 0.3\n"
      << "press 362 280\n"
      << "xdotool type --window $WID --delay 50 'Ann B'; sleep 0.2\n"
      << "xdotool key --window $WID BackSpace BackSpace Return; sleep 0.3\n"
      // The camera, refused with Back: for now, not for good.
      << "press 125 655; wait_for first 'gate ask permission'; press 270 800\n"
      << "wait_for first 'request should-ask'\n"
      << "kill -TERM $PID; wait $PID\n"
      << "cp data/permissions.txt after_first.txt\n"
      // Asked again on the next run, and allowed past the right answer.
      << "open_page second\n"
      << "press 125 655; wait_for second 'gate ask permission'; pass_gate second\n"
      << "wait_for second 'request granted'\n"
      << "kill -TERM $PID; wait $PID\n";
  std::string command =
      "timeout 300 xvfb-run -a -s '-screen 0 540x960x24' bash " + (dir / "drive.sh").string();
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::string first = tinyphone_test::ReadFile(dir / "first.txt");
  EXPECT_NE(first.find("pref Volume 0.4"), std::string::npos) << first;
  // Grabbing the slider and pressing the name field click, as the phone's buttons do.
  size_t opened = first.find("active panelSetting true");
  size_t dragged = first.find("pref Volume");
  size_t named = first.find("pref UserName");
  ASSERT_NE(opened, std::string::npos);
  ASSERT_NE(named, std::string::npos);
  EXPECT_NE(first.substr(opened, dragged - opened).find("sound clickSound click"),
            std::string::npos)
      << first;
  EXPECT_NE(first.substr(dragged, named - dragged).find("sound clickSound click"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("gate back"), std::string::npos) << first;
  EXPECT_NE(first.find("permission android.permission.CAMERA request should-ask"),
            std::string::npos)
      << first;
  EXPECT_EQ(tinyphone_test::ReadFile(dir / "after_first.txt"),
            "android.permission.CAMERA refused\n");
  // The next run asks again, and the right answer allows.
  std::string second = tinyphone_test::ReadFile(dir / "second.txt");
  EXPECT_NE(second.find("gate ask permission android.permission.CAMERA"), std::string::npos)
      << second;
  EXPECT_NE(second.find("permission android.permission.CAMERA request granted"), std::string::npos)
      << second;
  EXPECT_EQ(tinyphone_test::ReadFile(dir / "data/permissions.txt"),
            "android.permission.CAMERA granted\n");

  device::SqlitePreferences prefs(dir / "data");
  EXPECT_EQ(prefs.GetString("UserName"), "Ann");
  float volume = prefs.GetFloat("Volume", -1);
  EXPECT_GT(volume, 0.3f);
  EXPECT_LT(volume, 0.5f);
  fs::remove_all(dir);
}

}  // namespace
