// The first window on displays from a small laptop's to a 4K one: the whole phone, its top and
// both keys, lies inside the window and the display, and a click on a key's middle presses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/render/sprite_loader.h"
#include "platform/ui/canvas_view.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

// The keys' boxes on the canvas (phone.json: 220 x 220 at (-250, 810) and (250, 810) from the
// middle).
constexpr ui::Rect kLeftKey{180, 1660, 220, 220};
constexpr ui::Rect kRightKey{680, 1660, 220, 220};

// `KEY=value` lines, as xdotool's getwindowgeometry --shell writes them.
std::map<std::string, int> ReadShellValues(const fs::path& file) {
  std::map<std::string, int> values;
  std::istringstream in(tinyphone_test::ReadFile(file));
  for (std::string line; std::getline(in, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  }
  return values;
}

bool Inside(const ui::Rect& r, float width, float height) {
  return r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height;
}

TEST(WindowFit, WholePhoneOnEveryDisplay) {
  if (!tinyphone_test::HaveTool("xvfb-run") || !tinyphone_test::HaveTool("xdotool"))
    GTEST_SKIP() << "needs xvfb-run and xdotool";
  struct Display {
    int width, height;
    bool tooSmall;  // for the phone's smallest window: fitted smaller, with one line said
  };
  const Display displays[] = {
      {1366, 768, false}, {1920, 1080, false}, {3840, 2160, false}, {320, 240, true}};
  fs::path root = fs::temp_directory_path() / ("tp_window_fit_" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const Display& d : displays) {
    std::string size = std::to_string(d.width) + "x" + std::to_string(d.height);
    SCOPED_TRACE(size);
    fs::path dir = root / size;
    fs::create_directories(dir);
    // The left key's middle in window points, worked out from the window's size as the phone is
    // fitted into it (one scale, centred), then clicked as a mouse would.
    std::ofstream(dir / "drive.sh")
        << "B=" << TINYPHONE_BINARY << "\ncd " << dir << "\n"
        << "export SDL_RENDER_DRIVER=software ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0\n"
        << "$B --sim all --data-dir data --trace-file trace.txt --screenshots . 2> err.txt &\n"
        << "PID=$!\n"
        << "WID=$(timeout 60 xdotool search --sync --onlyvisible --name Tinyphone | head -1)\n"
        << "for i in $(seq 600); do grep -q 'scene 1 loaded' trace.txt && break; sleep 0.1; done\n"
        << "sleep 1.5\n"
        << "xdotool getwindowgeometry --shell $WID > geometry.txt\n"
        << ". ./geometry.txt\n"
        << "if [ $((WIDTH * 1920)) -le $((HEIGHT * 1080)) ]; then\n"
        << "  KX=$((290 * WIDTH / 1080)); KY=$(((HEIGHT - 1920 * WIDTH / 1080) / 2 + 1770 * WIDTH"
           " / 1080))\n"
        << "else\n"
        << "  KX=$(((WIDTH - 1080 * HEIGHT / 1920) / 2 + 290 * HEIGHT / 1920));"
           " KY=$((1770 * HEIGHT / 1920))\n"
        << "fi\n"
        << "echo \"KX=$KX\nKY=$KY\" > key.txt\n"
        << "for i in $(seq 40); do xdotool key --window $WID F12; sleep 0.25;\n"
        << "  [ -f window-1.png ] && break; done\n"
        << "xdotool mousemove --window $WID $KX $KY click 1\n"
        << "for i in $(seq 40); do grep -q 'active exit true' trace.txt && break; sleep 0.1; done\n"
        << "kill -TERM $PID; wait $PID\n";
    std::string command = "timeout 120 xvfb-run -a -s '-screen 0 " + size + "x24' bash " +
                          (dir / "drive.sh").string();
    ASSERT_EQ(std::system(command.c_str()), 0);

    auto g = ReadShellValues(dir / "geometry.txt");
    ASSERT_GT(g["WIDTH"], 0) << tinyphone_test::ReadFile(dir / "err.txt");
    EXPECT_GE(g["X"], 0);
    EXPECT_GE(g["Y"], 0);
    EXPECT_LE(g["X"] + g["WIDTH"], d.width);
    EXPECT_LE(g["Y"] + g["HEIGHT"], d.height);
    // As large as fits: the display's full height (no panels here), or its full width.
    EXPECT_TRUE(g["HEIGHT"] == d.height || g["WIDTH"] == d.width)
        << g["WIDTH"] << "x" << g["HEIGHT"];
    ui::CanvasView view(static_cast<float>(g["WIDTH"]), static_cast<float>(g["HEIGHT"]));
    float w = view.windowWidth(), h = view.windowHeight();
    EXPECT_TRUE(Inside(view.ToWindow(kLeftKey), w, h));
    EXPECT_TRUE(Inside(view.ToWindow(kRightKey), w, h));
    EXPECT_GE(view.CanvasArea().y, 0) << "the phone's top is inside";

    // What the window shows: the phone's top band and both keys are drawn, not black.
    auto shot = render::LoadSprite((dir / "window-1.png").string());
    ASSERT_TRUE(shot) << shot.error;
    ASSERT_EQ(shot.sprite->width, g["WIDTH"]);
    ASSERT_EQ(shot.sprite->height, g["HEIGHT"]);
    auto lit = [&](ui::Vec2 canvasPoint) {
      ui::Vec2 p = view.ToWindow(canvasPoint);
      const uint8_t* px = shot.sprite->pixels.data() +
                          (static_cast<int>(p.y) * shot.sprite->width + static_cast<int>(p.x)) * 4;
      return px[0] + px[1] + px[2] > 0;
    };
    EXPECT_TRUE(lit({540, 2})) << "top of the phone";
    EXPECT_TRUE(lit({290, 1770})) << "left key";
    EXPECT_TRUE(lit({790, 1770})) << "right key";

    auto key = ReadShellValues(dir / "key.txt");
    ui::Vec2 expected = view.ToWindow(ui::Vec2{290, 1770});
    EXPECT_NEAR(key["KX"], expected.x, 2);
    EXPECT_NEAR(key["KY"], expected.y, 2);
    std::string trace = tinyphone_test::ReadFile(dir / "trace.txt");
    EXPECT_NE(trace.find("active exit true"), std::string::npos) << "the click pressed the key";
    std::string err = tinyphone_test::ReadFile(dir / "err.txt");
    if (d.tooSmall) {
      EXPECT_NE(err.find("smaller than the phone's smallest window"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
  fs::remove_all(root);
}

}  // namespace
