// The desktop window on a machine without a GPU driver: tinyphone in a virtual display (Xvfb,
// Mesa's software OpenGL), left on the home screen. Reports the CPU it takes per second of
// idling there, its resident memory (median of the samples on the home screen), process start
// to the first frame presented, and the frames run, drawn and presented per second; and, over
// several starts, the median, least and most time from process start to the first frame.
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

}  // namespace
