// The window as the desktop sees it: its class is the menu entry's id and it carries the app's
// icon; a second start raises the first window and ends without touching what is stored, while
// a window with its own data folder and a headless run start beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;
using tinyphone_test::ReadFile;

// Writes a shell script into a fresh temp folder, runs it on one virtual display and then judges
// the text files the script left behind. The first window runs in the background for the whole
// script; beside it come a second start on the same XDG folders, a window with its own data folder
// and a headless run. The script polls for trace lines and window counts, so slow machines only
// take longer.
TEST(DesktopIdentity, ClassIconAndOnePhonePerUser) {
  for (const char* tool : {"xvfb-run", "xdotool", "xprop"}) {
    if (!tinyphone_test::HaveTool(tool)) GTEST_SKIP() << "needs xvfb-run, xdotool and xprop";
  }
  fs::path dir = fs::temp_directory_path() / ("tp_identity_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before bash reads it.
  std::ofstream(dir / "drive.sh")
      << "B=" << TINYPHONE_BINARY << "\ncd " << dir << "\n"
      << "export SDL_RENDER_DRIVER=software ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0\n"
      << "export XDG_RUNTIME_DIR=$PWD/run XDG_DATA_HOME=$PWD/xdg; mkdir -m 700 run\n"
      << "windows() { xdotool search --onlyvisible --name Tinyphone | wc -l; }\n"
      << "$B --sim all --trace > first.txt 2> first.err &\n"
      << "FIRST=$!\n"
      << "WID=$(timeout 60 xdotool search --sync --onlyvisible --name Tinyphone | head -1)\n"
      << "for i in $(seq 600); do grep -q 'scene 1 loaded' first.txt && break; sleep 0.1; done\n"
      << "sleep 1\n"
      << "xprop -id $WID WM_CLASS > class.txt\n"
      << "xprop -id $WID _NET_WM_ICON | head -c 200 > icon.txt\n"
      << "find xdg -type f | sort | xargs md5sum > stored_before.txt\n"
      << "timeout 30 $B --sim all > second.txt 2> second.err; echo $? > second_code.txt\n"
      << "find xdg -type f | sort | xargs md5sum > stored_after.txt\n"
      << "for i in $(seq 50); do grep -q 'window raised' first.txt && break; sleep 0.1; done\n"
      << "windows > windows_second.txt\n"
      << "$B --sim all --data-dir own > own.txt 2>&1 &\n"
      << "OWN=$!\n"
      << "for i in $(seq 300); do [ $(windows) -ge 2 ] && break; sleep 0.2; done\n"
      << "windows > windows_own.txt\n"
      << "echo 'frames 1' > one.scn\n"
      << "timeout 60 $B --scenario one.scn > /dev/null 2> headless.err; echo $? > "
         "headless_code.txt\n"
      << "kill -TERM $OWN $FIRST; wait $OWN $FIRST\n";
  // With -a, xvfb-run picks a free display number, so runs side by side do not collide.
  std::string command =
      "timeout 240 xvfb-run -a -s '-screen 0 540x960x24' bash " + (dir / "drive.sh").string();
  // The script ends in a wait on two processes, which returns the status of the last one named.
  // Zero here therefore also means the first window ended cleanly on SIGTERM.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // WM_CLASS is instance then class; docks match the class to the entry's StartupWMClass.
  EXPECT_TRUE(ReadFile(dir / "class.txt").ends_with(", \"org.tinyphone.Tinyphone\"\n"))
      << ReadFile(dir / "class.txt");
  // xprop prints an icon's size ahead of its pixels, so the 200 bytes kept are enough.
  EXPECT_NE(ReadFile(dir / "icon.txt").find("Icon (128 x 128)"), std::string::npos)
      << ReadFile(dir / "icon.txt");
  EXPECT_EQ(ReadFile(dir / "first.err"), "");

  // timeout would report 124 for a second start that kept running, so 0 means it ended by itself.
  EXPECT_EQ(ReadFile(dir / "second_code.txt"), "0\n") << ReadFile(dir / "second.err");
  EXPECT_EQ(ReadFile(dir / "second.txt"),
            "tinyphone: already running: its window was asked to come to the front\n");
  EXPECT_EQ(ReadFile(dir / "second.err"), "");
  EXPECT_NE(ReadFile(dir / "first.txt").find("window raised for a second start"),
            std::string::npos);
  EXPECT_EQ(ReadFile(dir / "windows_second.txt"), "1\n");
  std::string stored = ReadFile(dir / "stored_before.txt");
  EXPECT_NE(stored, "") << "the first window keeps its store in XDG_DATA_HOME";
  // Each line is a checksum and a path, in sorted order, so a file changed, added or removed makes
  // the texts differ.
  EXPECT_EQ(ReadFile(dir / "stored_after.txt"), stored) << "the second start touched the store";

  // The first window plus the one with its own folder.
  EXPECT_EQ(ReadFile(dir / "windows_own.txt"), "2\n") << ReadFile(dir / "own.txt");
  EXPECT_EQ(ReadFile(dir / "headless_code.txt"), "0\n") << ReadFile(dir / "headless.err");
  fs::remove_all(dir);
}

}  // namespace
