// The window under a virtual display: a real mouse click reaches the button under it, F12
// writes what the window shows, closing quits unless the app runs as a kiosk, and a trace that
// cannot be written fails the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

using tinyphone_test::HaveTool;

TEST(DesktopWindow, ClickScreenshotAndClose) {
  if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  fs::path dir = fs::temp_directory_path() / ("tp_window_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The window fills the 540 x 960 display: the star at canvas (540, 1020) is at window
  // (270, 510). SIGTERM ends the
  // window and the kiosk alike, cleanly (exit 0), as the app's own exit does.
  std::ofstream(dir / "drive.sh")
      << "B=\"" << TINYPHONE_BINARY << " --assets " << TINYPHONE_SOURCE_DIR
      << "/tests/scenarios/data/foundation --data-dir data\"\n"
      << "cd " << dir
      << "\n"
      // The software renderer keeps the GL driver out; under the address sanitizer, leak
      // checking is off for the window alone: SDL's X11 and D-Bus libraries, unloaded at exit,
      // leave allocations it cannot attribute. Headless runs keep it.
      << "export SDL_RENDER_DRIVER=software ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0\n"
      << "$B --sim all --trace --screenshots . > trace.txt 2> err.txt &\n"
      << "PID=$!\n"
      << "WID=$(timeout 60 xdotool search --sync --onlyvisible --name Tinyphone | head -1)\n"
      // Retried until seen, so a slow machine (or a sanitizer build) only takes longer.
      << "for i in $(seq 40); do xdotool mousemove --window $WID 270 510 click 1; sleep 0.25;\n"
      << "  grep -q 'flag Star Pop true' trace.txt && break; done\n"
      << "for i in $(seq 40); do xdotool key --window $WID F12; sleep 0.25;\n"
      << "  [ -f window-1.png ] && break; done\n"
      << "kill -TERM $PID; wait $PID; echo $? > exit.txt\n"
      << "$B --sim all --fullscreen > /dev/null 2>&1 &\n"
      << "KIOSK=$!\n"
      << "timeout 60 xdotool search --sync --onlyvisible --name Tinyphone > /dev/null; sleep 1\n"
      // With no window manager to carry out "full screen", the window must still be as large
      // as the display, or the phone is laid out in a size it does not have.
      << "for W in $(xdotool search --onlyvisible --name Tinyphone); do xdotool getwindowgeometry "
         "$W; done"
         " > kiosk_geometry.txt 2> /dev/null\n"
      << "kill -INT $KIOSK; for i in $(seq 50); do kill -0 $KIOSK 2>/dev/null || break; sleep 0.1;"
         " done\n"
      << "if kill -0 $KIOSK 2>/dev/null; then echo alive > kiosk.txt; kill -KILL $KIOSK;"
         " else wait $KIOSK; echo $? > kiosk.txt; fi\n"
      // A trace that cannot reach its file fails the window's run as it fails a scenario's.
      << "$B --sim all --trace-file /dev/full > /dev/null 2> full_err.txt &\n"
      << "FULL=$!\n"
      << "timeout 60 xdotool search --sync --onlyvisible --name Tinyphone > /dev/null; sleep 1\n"
      << "kill -TERM $FULL; wait $FULL; echo $? > full.txt\n";
  std::string command =
      "timeout 240 xvfb-run -a -s '-screen 0 540x960x24' bash " + (dir / "drive.sh").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(tinyphone_test::ReadFile(dir / "exit.txt"), "0\n")
      << tinyphone_test::ReadFile(dir / "err.txt");
  EXPECT_NE(tinyphone_test::ReadFile(dir / "trace.txt").find("flag Star Pop true"),
            std::string::npos)
      << tinyphone_test::ReadFile(dir / "trace.txt");
  EXPECT_TRUE(fs::exists(dir / "window-1.png"));
  EXPECT_EQ(tinyphone_test::ReadFile(dir / "kiosk.txt"), "0\n") << "the kiosk stops on SIGINT";
  std::string geometry = tinyphone_test::ReadFile(dir / "kiosk_geometry.txt");
  EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 540x960"), std::string::npos) << geometry;
  std::string fullErr = tinyphone_test::ReadFile(dir / "full_err.txt");
  EXPECT_EQ(tinyphone_test::ReadFile(dir / "full.txt"), "2\n") << fullErr;
  EXPECT_NE(fullErr.find("tinyphone: --trace-file: cannot write /dev/full"), std::string::npos)
      << fullErr;
  fs::remove_all(dir);
}

// Without a display (and without --headless) the window does not run unseen: one line, code 2.
TEST(DesktopWindow, NoDisplayEndsWithOneLine) {
  fs::path err = fs::temp_directory_path() / ("tp_no_display_" + std::to_string(::getpid()));
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" +
                        fs::temp_directory_path().string() + " timeout 60 " + TINYPHONE_BINARY +
                        " --sim all > /dev/null 2> " + err.string();
  int status = std::system(command.c_str());
  std::string text = tinyphone_test::ReadFile(err);
  fs::remove(err);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << text;
  EXPECT_NE(text.find("tinyphone: cannot open a window (no display"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// A window's sound goes to the sound card, opened after the first frame: recording it is refused
// before anything opens, with or without a card on the machine.
TEST(DesktopWindow, RecordingTheSoundNeedsItSimulated) {
  fs::path dir = fs::temp_directory_path() / ("tp_window_wav_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " +
                        std::string(TINYPHONE_BINARY) + " --data-dir " + (dir / "data").string() +
                        " --audio-out " + (dir / "out.wav").string() + " > /dev/null 2> " +
                        (dir / "err.txt").string();
  int status = std::system(command.c_str());
  std::string text = tinyphone_test::ReadFile(dir / "err.txt");
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << text;
  EXPECT_EQ(text,
            "tinyphone: --audio-out: only a headless run (or --sim audio) can record its sound\n");
}

}  // namespace
