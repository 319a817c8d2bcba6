// Start-up against the least an SDL window costs: from exec to the first non-black pixel on a
// virtual display (Xvfb, black root, 1366 x 768), for tinyphone and for bench/peer's empty
// window, started in turns under the same display. Reports the medians and their ratio, and
// tinyphone's time to its first frame of the boot screen (its own count, from --frame-stats).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 15;  // of each program, after one start of each to warm caches
constexpr int kSample = 64;  // side of the square at the screen's middle that is watched
constexpr auto kGiveUp = std::chrono::seconds(20);

// Whether any pixel of the square at the middle of the screen is not black.
bool Lit(Display* display) {
  int w = DisplayWidth(display, 0), h = DisplayHeight(display, 0);
  XImage* image = XGetImage(display, RootWindow(display, 0), (w - kSample) / 2, (h - kSample) / 2,
                            kSample, kSample, AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  for (int y = 0; y < kSample && !lit; ++y) {
    for (int x = 0; x < kSample && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xffffff) != 0;
  }
  XDestroyImage(image);
  return lit;
}

// Milliseconds from `started` to the first frame the app presented, from its frame-stats file.
double FirstFrameMs(const fs::path& stats, Clock::time_point started) {
  std::ifstream in(stats);
  std::string word;
  long long ns = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    if (words >> word && word == "first-present") words >> ns;
  }
  if (ns == 0) return -1;
  return (ns - std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch())
                   .count()) /
         1e6;
}

// Milliseconds from exec to the first lit pixel, or a negative number when none came.
// With `stats`, the program is stopped only once it has counted its first frame there.
double TimeToFirstPixel(Display* display, int number, const std::vector<std::string>& args,
                        const fs::path& stats = {}, double* firstFrameMs = nullptr) {
  while (Lit(display)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto started = Clock::now();
  pid_t pid = bench_support::Spawn(args, {"DISPLAY=:" + std::to_string(number)});
  double ms = -1;
  while (pid > 0 && Clock::now() - started < kGiveUp) {
    if (Lit(display)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  while (firstFrameMs && ms >= 0 && Clock::now() - started < kGiveUp &&
         (*firstFrameMs = FirstFrameMs(stats, started)) < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  bench_support::Stop(pid);
  return ms;
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void BM_FirstPixelAgainstEmptyWindow(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("tp_bench_pixel_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (auto _ : state) {
    std::string xvfb = bench_support::FindOnPath("Xvfb");
    if (xvfb.empty()) {
      state.SkipWithError("skipped: Xvfb is not installed (scripts/install-deps installs it)");
      break;
    }
    pid_t server = 0;
    int number = bench_support::StartDisplay(xvfb, "1366x768x24", server, {"-br"});
    Display* display = number < 0 ? nullptr : XOpenDisplay((":" + std::to_string(number)).c_str());
    if (!display) {
      bench_support::Stop(server);
      state.SkipWithError("cannot start Xvfb");
      break;
    }
    // The phone as a child starts it, its data folder kept from the first start.
    const fs::path stats = dir / "frames.txt";
    const std::vector<std::string> app = {TINYPHONE_BINARY, "--data-dir", (dir / "data").string(),
                                          "--frame-stats", stats.string()};
    const std::vector<std::string> peer = {EMPTY_WINDOW_BINARY};
    std::vector<double> appMs, peerMs, bootMs;
    bool ok = true;
    for (int start = 0; start <= kStarts && ok; ++start) {
      fs::remove(stats);
      double b = -1;
      double a = TimeToFirstPixel(display, number, app, stats, &b);
      double p = TimeToFirstPixel(display, number, peer);
      ok = a >= 0 && p >= 0 && b >= 0;
      if (start > 0) appMs.push_back(a), peerMs.push_back(p), bootMs.push_back(b);
    }
    XCloseDisplay(display);
    bench_support::Stop(server);
    if (!ok) {
      state.SkipWithError("a program showed nothing within 20 s");
      break;
    }
    double a = Median(appMs), p = Median(peerMs);
    state.counters["tinyphone_ms"] = a;
    state.counters["empty_window_ms"] = p;
    state.counters["ratio"] = a / p;
    state.counters["tinyphone_boot_screen_ms"] = Median(bootMs);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_FirstPixelAgainstEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
