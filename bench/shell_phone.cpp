// The phone shell's costs: one frame of the home screen (status bar and ripple, no drawing),
// drawing it at 540 x 960 offscreen, loading the phone scene, resident memory on the home
// screen, and a key press to its click reaching the SDL audio callback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/app.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_output_device.h"
#include "platform/audio/source.h"
#include "platform/device/battery.h"
#include "platform/device/culture.h"
#include "platform/device/device_clock.h"
#include "platform/device/memory_preferences.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "resident_memory.h"
#include "scenes/scene_file.h"
#include "scenes/scene_types.h"
#include "shell/sound_manager.h"

namespace {

// The phone scene alone, with the services its controllers read every frame.
class PhoneWorld {
 public:
  PhoneWorld() : culture_("en-US") {
    scenes::RegisterSceneTypes(registry_);
    auto& services = world_.services();
    services.Provide<device::Preferences>(&prefs_);
    services.Provide(&culture_);
    services.Provide<device::DeviceClock>(&clock_);
    services.Provide<device::Battery>(&battery_);
    world_.AddTicker(&clock_);
    source_ = std::make_unique<scenes::SceneFileSource>(
        registry_, std::filesystem::path(TINYPHONE_SOURCE_DIR) / "assets", app::App::SceneFiles());
    world_.SetSceneSource(source_.get());
    audio_ = std::make_unique<audio::AudioSystem>(world_);
    world_.StartScene(1);
  }
  ~PhoneWorld() {
    world_.RemoveTicker(&clock_);
    audio_.reset();
  }
  engine::World& world() { return world_; }
  audio::AudioSystem& audio() { return *audio_; }

 private:
  device::MemoryPreferences prefs_;
  device::Culture culture_;
  device::SimulatedDeviceClock clock_;
  device::SimulatedBattery battery_;
  scenes::Registry registry_;
  std::unique_ptr<scenes::SceneFileSource> source_;
  engine::World world_;
  std::unique_ptr<audio::AudioSystem> audio_;
};

void Settle(engine::World& world) {
  for (int i = 0; i < 120; ++i) world.Frame();  // start-up done, ripple emitting
}

void BM_PhoneFrameOnHome(benchmark::State& state) {
  PhoneWorld phone;
  Settle(phone.world());
  for (auto _ : state) phone.world().Frame();
}
BENCHMARK(BM_PhoneFrameOnHome)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_DrawHome540x960(benchmark::State& state) {
  PhoneWorld phone;
  Settle(phone.world());
  std::string error;
  auto renderer = render::Renderer::CreateOffscreen(540, 960, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Each draw follows a frame, as in the app: the ripple moves, the rest comes from the layer.
  // `whole`: every widget drawn again each time, as without the layer.
  renderer->cacheLayers = !state.range(0);
  for (auto _ : state) {
    phone.world().Frame();
    renderer->Draw(phone.world());
  }
}
BENCHMARK(BM_DrawHome540x960)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Parse, decode and build, as the synchronous load does it.
void BM_LoadPhoneScene(benchmark::State& state) {
  for (auto _ : state) {
    PhoneWorld phone;
    benchmark::DoNotOptimize(phone.world().roots().size());
  }
}
BENCHMARK(BM_LoadPhoneScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Resident memory of the whole app, headless, on the home screen: the boot is followed by an
// hour of app time on home (a few seconds of real time); the figure is the median of the
// child's VmRSS sampled while it is on home, from 8 s of app time until just before the end.
void BM_ResidentMemoryOnHome(benchmark::State& state) {
  long homeKb = 0, peakKb = 0;
  for (auto _ : state) {
    auto run = bench_support::SampleResident(
        "tp_bench_home.scn", "wait 8\nexpect active home true\nwait 3600\n", 8, 3600);
    if (run.medianKb == 0) {
      state.SkipWithError("tinyphone failed or ended before it could be sampled on home");
      break;
    }
    homeKb = std::max(homeKb, run.medianKb);
    state.counters["samples"] = static_cast<double>(run.samples);
    peakKb = std::max(peakKb, run.peakKb);
  }
  state.counters["home_rss_MB"] = static_cast<double>(homeKb) / 1024.0;
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryOnHome)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with home drawn offscreen at 540 x 960 (a screenshot), as the window draws it: what
// the decoded sprites and their textures add.
void BM_ResidentMemoryOnHomeDrawn(benchmark::State& state) {
  long homeKb = 0, peakKb = 0;
  auto shots = std::filesystem::temp_directory_path() / "tp_bench_home_shots";
  for (auto _ : state) {
    auto run = bench_support::SampleResident(
        "tp_bench_home_drawn.scn",
        "wait 8\nexpect active home true\nscreenshot home.png\nwait 3600\n", 9, 3600,
        {"--screenshots", shots.string()});
    if (run.medianKb == 0) {
      state.SkipWithError("tinyphone failed or ended before it could be sampled on home");
      break;
    }
    homeKb = std::max(homeKb, run.medianKb);
    peakKb = std::max(peakKb, run.peakKb);
  }
  std::filesystem::remove_all(shots);
  state.counters["home_rss_MB"] = static_cast<double>(homeKb) / 1024.0;
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryOnHomeDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

// A key press runs its listeners (here the click the key convention plays); the delay is until
// the SDL device's callback has rendered the click's first samples, seen as the click source's
// position moving. Without a sound card SDL_AUDIODRIVER=dummy (or disk) still runs a callback.
void BM_KeyPressToSdlCallback(benchmark::State& state) {
  PhoneWorld phone;
  Settle(phone.world());
  std::string error;
  auto device = audio::SdlOutputDevice::Open(phone.audio().mixer(), error);
  if (!device) {
    state.SkipWithError(("no SDL audio output: " + error).c_str());
    return;
  }
  std::string driver = device->description();
  phone.audio().SetDevice(std::move(device));
  auto* sound = SoundManager::Play();
  auto* key = phone.world().Find("/Phone/leftButton")->GetComponent<ui::Button>();
  if (!sound || !key) {
    state.SkipWithError("phone scene without keys or sound manager");
    return;
  }
  key->onClick.RemoveAllListeners();
  key->onClick.AddListener([sound] { sound->Click(); });
  for (auto _ : state) {
    sound->clickSound->Stop();
    auto pressed = std::chrono::steady_clock::now();
    key->Click();
    while (sound->clickSound->time() <= 0 &&
           std::chrono::steady_clock::now() - pressed < std::chrono::seconds(1)) {
      std::this_thread::yield();
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
  }
  state.SetLabel(driver);
}
BENCHMARK(BM_KeyPressToSdlCallback)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

}  // namespace
