// The desktop window on a machine without a GPU driver: tinyphone in a virtual display (Xvfb,
// Mesa's software OpenGL), left on the home screen. Reports the CPU it takes per second of
// idling there, its resident memory (median of the samples on the home screen), process start
// to the first frame presented, and the frames run, drawn and presented per second; and, over
// several starts, the median, least and most time from process start to the first frame; the
// time SIGTERM takes to end the window and the kiosk; and the music screen playing a track
// against mpv playing the same track without video, both measured in the same run, with their
// ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ, sysconf

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "peer_process.h"
#include "resident_memory.h"

namespace {

using namespace bench_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds on the home screen before measuring (its intro animations end), then measured.
constexpr double kSettleSeconds = 3;
constexpr double kMeasureSeconds = 6;
// Starts measured for the time to the first frame, after one that creates the data folder.
constexpr int kStarts = 9;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Counts {
  long long firstPresentNs = 0;
  long long frames = 0, drawn = 0, presented = 0;
};

// The latest counts the app wrote to its frame-stats file.
Counts ReadCounts(const fs::path& path) {
  Counts c;
  std::ifstream in(path);
  std::string word;
  for (std::string line; std::getline(in, line);) {
    std::stringstream words(line);
    words >> word;
    if (word == "first-present") {
      words >> c.firstPresentNs;
    } else if (word == "at") {
      long long at = 0, frames = 0, drawn = 0, presented = 0;
      std::string f, d, p;
      if (words >> at >> f >> frames >> d >> drawn >> p >> presented)
        c.frames = frames, c.drawn = drawn, c.presented = presented;
    }
  }
  return c;
}

// What the app's environment adds: the display, and Mesa's software OpenGL, as on a machine
// without a GPU driver.
std::vector<std::string> DisplayEnvironment(int number) {
  return {"DISPLAY=:" + std::to_string(number), "LIBGL_ALWAYS_SOFTWARE=1"};
}

void BM_WindowIdleOnHome(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("tp_bench_window_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path trace = dir / "trace.txt", stats = dir / "frames.txt";
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  for (auto _ : state) {
    pid_t display = 0;
    int number = StartDisplayFor(state, display);
    if (number < 0) break;
    auto started = Clock::now();
    pid_t app = Spawn({TINYPHONE_BINARY, "--sim", "all", "--data-dir", (dir / "data").string(),
                       "--trace-file", trace.string(), "--frame-stats", stats.string()},
                      DisplayEnvironment(number));
    auto fail = [&](const char* why) {
      Stop(app);
      Stop(display);
      state.SkipWithError(why);
    };
    if (app <= 0) {
      fail("cannot start tinyphone");
      break;
    }
    bool home = false;
    while (Clock::now() - started < std::chrono::seconds(60)) {
      if (::waitpid(app, nullptr, WNOHANG) == app) {
        app = 0;
        break;
      }
      if (ReadAll(trace).find("scene 1 loaded") != std::string::npos) {
        home = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!home) {
      fail("tinyphone did not reach the home screen within 60 s");
      break;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    Counts before = ReadCounts(stats);
    long long cpuBefore = CpuTicks(app);
    auto from = Clock::now();
    std::vector<long> resident;
    while (Clock::now() - from < std::chrono::duration<double>(kMeasureSeconds)) {
      if (long kb = bench_support::ResidentKb(app)) resident.push_back(kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    long long cpuAfter = CpuTicks(app);
    double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    Counts after = ReadCounts(stats);
    Stop(app);
    Stop(display);
    if (resident.empty() || cpuBefore < 0 || cpuAfter < 0 || after.firstPresentNs == 0) {
      state.SkipWithError("tinyphone ended while it was measured");
      break;
    }
    std::nth_element(resident.begin(), resident.begin() + resident.size() / 2, resident.end());
    long long startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
    state.counters["cpu_percent"] = 100.0 * (cpuAfter - cpuBefore) / tick / seconds;
    state.counters["resident_MB"] = resident[resident.size() / 2] / 1024.0;
    state.counters["first_frame_ms"] = (after.firstPresentNs - startNs) / 1e6;
    state.counters["frames_per_s"] = (after.frames - before.frames) / seconds;
    state.counters["drawn_per_s"] = (after.drawn - before.drawn) / seconds;
    state.counters["presented_per_s"] = (after.presented - before.presented) / seconds;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowIdleOnHome)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Each start waits for its first frame, then the app is stopped; the data folder is kept
// between starts, as on a child's machine after the first day. simulated:1 simulates every
// platform piece, as the benchmark above does; simulated:0 uses the desktop's own (sound card,
// network, cameras), as a child's start does.
void BM_WindowFirstFrame(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("tp_bench_first_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path stats = dir / "frames.txt";
  for (auto _ : state) {
    pid_t display = 0;
    int number = StartDisplayFor(state, display);
    if (number < 0) break;
    std::vector<double> times;
    for (int start = 0; start <= kStarts; ++start) {
      std::remove(stats.c_str());
      auto started = Clock::now();
      std::vector<std::string> args = {TINYPHONE_BINARY, "--data-dir", (dir / "data").string(),
                                       "--frame-stats", stats.string()};
      if (state.range(0) == 1) args.insert(args.end(), {"--sim", "all"});
      pid_t app = Spawn(args, DisplayEnvironment(number));
      long long firstNs = 0;
      while (app > 0 && !firstNs && Clock::now() - started < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        firstNs = ReadCounts(stats).firstPresentNs;
      }
      Stop(app);
      if (!firstNs) break;
      long long startNs =
          std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
      if (start > 0) times.push_back((firstNs - startNs) / 1e6);
    }
    Stop(display);
    if (times.size() != static_cast<size_t>(kStarts)) {
      state.SkipWithError("tinyphone showed no first frame within 30 s");
      break;
    }
    std::sort(times.begin(), times.end());
    state.counters["first_frame_ms_median"] = times[times.size() / 2];
    state.counters["first_frame_ms_least"] = times.front();
    state.counters["first_frame_ms_most"] = times.back();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowFirstFrame)
    ->ArgName("simulated")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// SIGTERM to the process's end, on the home screen and while the phone scene loads, as a window
// (kiosk:0) and as a kiosk (kiosk:1); the most of several stops.
void BM_WindowStopsOnSignal(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("tp_bench_stop_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path trace = dir / "trace.txt";
  for (auto _ : state) {
    pid_t display = 0;
    int number = StartDisplayFor(state, display);
    if (number < 0) break;
    double most = 0;
    bool ok = true;
    // Seconds after the start: the boot screen, the phone scene loading, the home screen.
    for (double after : {0.5, 5.6, 5.8, 8.0}) {
      std::vector<std::string> args = {
          TINYPHONE_BINARY,        "--sim",        "all",         "--data-dir",
          (dir / "data").string(), "--trace-file", trace.string()};
      if (state.range(0) == 1) args.emplace_back("--fullscreen");
      pid_t app = Spawn(args, DisplayEnvironment(number));
      std::this_thread::sleep_for(std::chrono::duration<double>(after));
      auto sent = Clock::now();
      ::kill(app, SIGTERM);
      int status = 0;
      ::waitpid(app, &status, 0);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      most = std::max(most, ms);
    }
    Stop(display);
    if (!ok) {
      state.SkipWithError("tinyphone did not end cleanly on SIGTERM");
      break;
    }
    state.counters["stop_ms_most"] = most;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowStopsOnSignal)
    ->ArgName("kiosk")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The width of the app's window on `display`, or 0 while it is not shown.
int WindowWidth(int display) {
  const std::string command = "DISPLAY=:" + std::to_string(display) +
                              " xdotool search --onlyvisible --name Tinyphone "
                              "getwindowgeometry --shell %1 2>/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return 0;
  int width = 0;
  char line[128];
  while (std::fgets(line, sizeof line, out)) std::sscanf(line, "WIDTH=%d", &width);
  ::pclose(out);
  return width;
}

// Clicks the window at (x, y) of its layout at 540x960, scaled to the window's size (the
// window is as large as the display holds), until `seen` is in the trace; false when it never
// is (each click is retried, so a slow machine only takes longer).
bool ClickUntil(int display, int x, int y, const fs::path& trace, const std::string& seen) {
  for (int i = 0; i < 40; ++i) {
    const int width = WindowWidth(display);
    const double scale = width / 540.0;
    const std::string command =
        "DISPLAY=:" + std::to_string(display) +
        " xdotool search --onlyvisible --name Tinyphone mousemove --window %1 " +
        std::to_string(static_cast<int>(x * scale)) + " " +
        std::to_string(static_cast<int>(y * scale)) + " click 1 >/dev/null 2>&1";
    if (width <= 0 || std::system(command.c_str()) != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      continue;
    }
    for (int k = 0; k < 10; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      if (ReadAll(trace).find(seen) != std::string::npos) return true;
    }
  }
  return false;
}

// CPU percent `pid` takes over `seconds`; negative when it ended meanwhile.
double CpuPercentOver(pid_t pid, double seconds) {
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  const long long before = CpuTicks(pid);
  const auto from = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const long long after = CpuTicks(pid);
  const double took = std::chrono::duration<double>(Clock::now() - from).count();
  if (before < 0 || after < 0) return -1;
  return 100.0 * static_cast<double>(after - before) / tick / took;
}

// The music screen playing its first track, the disc turning, with the sound card's thread
// pulling the mix at a card's pace (SDL's dummy driver: the machine has no card), against
// `mpv --no-video --ao=null` on the same file, measured one after the other in the same run.
void BM_WindowMusicVersusMpv(benchmark::State& state) {
  const std::string mpv = FindOnPath("mpv");
  if (mpv.empty() || FindOnPath("xdotool").empty()) {
    state.SkipWithError("skipped: needs mpv and xdotool (scripts/install-deps installs them)");
    return;
  }
  fs::path dir = fs::temp_directory_path() / ("tp_bench_music_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path trace = dir / "trace.txt";
  const std::string track = std::string(TINYPHONE_ASSETS) + "/sounds/track_1.ogg";
  for (auto _ : state) {
    pid_t display = 0;
    int number = StartDisplayFor(state, display);
    if (number < 0) break;
    std::vector<std::string> env = DisplayEnvironment(number);
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    pid_t app =
        Spawn({TINYPHONE_BINARY, "--sim", "net,permission,battery,clock,ads,camera,mic,gallery,url",
               "--data-dir", (dir / "data").string(), "--trace-file", trace.string()},
              env);
    auto fail = [&](const char* why) {
      Stop(app);
      Stop(display);
      state.SkipWithError(why);
    };
    bool home = false;
    for (int i = 0; i < 1200 && app > 0 && !home; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      home = ReadAll(trace).find("scene 1 loaded") != std::string::npos;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    // Home's menu button, the right key, the music app, the house ad's close, play.
    const bool playing = home && ClickUntil(number, 270, 555, trace, "active menu true") &&
                         ClickUntil(number, 395, 880, trace, "active apps true") &&
                         ClickUntil(number, 270, 437, trace, "house") &&
                         ClickUntil(number, 482, 164, trace, "active panelMusicPlayer true") &&
                         ClickUntil(number, 269, 562, trace, "musicPlayerCore");
    if (!playing) {
      fail("could not start the music player through the window");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Both take a few per cent of a core: long enough for the clock ticks to resolve them.
    constexpr double kMusicSeconds = 15;
    const double tinyphone = CpuPercentOver(app, kMusicSeconds);
    Stop(app);
    pid_t peer =
        Spawn({mpv, "--no-video", "--no-config", "--ao=null", "--really-quiet", track}, {});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double theirs = CpuPercentOver(peer, kMusicSeconds);
    Stop(peer);
    Stop(display);
    if (tinyphone < 0 || theirs <= 0) {
      state.SkipWithError("tinyphone or mpv ended while it was measured");
      break;
    }
    state.counters["tinyphone_cpu_percent"] = tinyphone;
    state.counters["mpv_cpu_percent"] = theirs;
    state.counters["ratio_to_mpv"] = tinyphone / theirs;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowMusicVersusMpv)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
