// The preference store's cost: one committed write (median and 99th percentile over the run),
// and a volume slider dragged at 60 changes a second that writes at every change (longest frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/sqlite_preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path FreshDir(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1)));
  return v[i];
}

void BM_CommittedPreferenceWrite(benchmark::State& state) {
  fs::path dir = FreshDir("tp_bench_prefs_");
  std::vector<double> micros;
  {
    device::SqlitePreferences prefs(dir);
    float volume = 0;
    for (auto _ : state) {
      volume = volume >= 1 ? 0 : volume + 0.01f;
      auto start = Clock::now();
      bool ok = prefs.SetFloat("Volume", volume);
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      if (!ok) {
        state.SkipWithError("write failed");
        break;
      }
    }
  }
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  fs::remove_all(dir);
}
BENCHMARK(BM_CommittedPreferenceWrite)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// One frame of a drag: the pointer moves, the slider's listener stores the value, the frame
// runs. Reported: the longest and the 99th-percentile frame over 10 s of dragging at 60 Hz.
void BM_VolumeDragFrame(benchmark::State& state) {
  fs::path dir = FreshDir("tp_bench_drag_");
  std::vector<double> millis;
  {
    device::SqlitePreferences prefs(dir);
    engine::World world;
    auto& o = world.CreateRoot("sliderVolume");
    auto& rt = o.AddComponent<ui::RectTransform>();
    rt.size = {800, 60};
    auto& slider = o.AddComponent<ui::Slider>();
    slider.onValueChanged.AddListener([&](float v) { prefs.SetFloat("Volume", v); });
    ui::Rect r = rt.CanvasRect();
    slider.PointerDown({r.x, r.y + 30});
    int step = 0;
    for (auto _ : state) {
      // A sweep to and fro across the track: every frame is a real change.
      float t = static_cast<float>(step % 120) / 119.0f;
      if ((step / 120) % 2 == 1) t = 1 - t;
      ++step;
      auto start = Clock::now();
      slider.PointerDrag({r.x + t * r.width, r.y + 30});
      world.Frame();
      millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  if (std::getenv("TP_BENCH_FRAMES")) {
    for (size_t i = 0; i < millis.size(); ++i) {
      if (millis[i] > 4) std::fprintf(stderr, "frame %zu: %.2f ms\n", i, millis[i]);
    }
  }
  state.counters["max_frame_ms"] =
      millis.empty() ? 0 : *std::max_element(millis.begin(), millis.end());
  state.counters["p99_frame_ms"] = Percentile(millis, 0.99);
  state.counters["over_16ms"] = static_cast<double>(
      std::count_if(millis.begin(), millis.end(), [](double m) { return m > 16; }));
  fs::remove_all(dir);
}
BENCHMARK(BM_VolumeDragFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
