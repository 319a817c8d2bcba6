// The camera's main-thread costs at 1280 x 720: a frame with the picture correction and the
// hand-over of a new picture, a shot's work on the main thread, and (off it) the photo's copy,
// stamp, PNG encode and write; the frames and resident memory over a hundred shots; and the
// CPU of a live picture in a window next to ffplay's showing the same test source at the same
// size, on one virtual display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "camera/device_camera_controller.h"
#include "camera/watermark.h"
#include "peer_process.h"
#include "platform/capture/ffmpeg_camera_service.h"
#include "platform/capture/simulated_camera_service.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/simulated_permission_service.h"
#include "platform/engine/latest_value.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr int kW = 1280, kH = 720;

// The camera screen's objects: the controller, its raw image, the image's parent and fitter.
DeviceCameraController& CameraScreen(engine::World& world) {
  DeviceCameraController* controller = nullptr;
  world.Build([&] {
    auto& screen = world.CreateRoot("webcam");
    screen.AddComponent<ui::RectTransform>();
    controller = &screen.AddComponent<DeviceCameraController>();
    auto& parent = screen.AddChild("imageParent");
    controller->imageParent = &parent.AddComponent<ui::RectTransform>();
    auto& image = parent.AddChild("image");
    image.AddComponent<ui::RectTransform>();
    controller->image = &image.AddComponent<ui::RawImage>();
    controller->imageFitter = &image.AddComponent<ui::RatioFitter>();
  });
  return *controller;
}

void BM_FrameWithCorrection(benchmark::State& state) {
  engine::World world;
  capture::SimulatedCameraService cameras;
  cameras.AddDevice({"Back", false}, {kW, kH});
  device::SimulatedPermissionService permissions;
  world.services().Provide<capture::CameraService>(&cameras);
  world.services().Provide<device::PermissionService>(&permissions);
  world.AddTicker(&cameras);
  world.AddTicker(&permissions);
  CameraScreen(world);
  for (int i = 0; i < 12; ++i) world.Frame();
  for (auto _ : state) world.Frame();
  world.RemoveTicker(&cameras);
  world.RemoveTicker(&permissions);
}
BENCHMARK(BM_FrameWithCorrection)->Unit(benchmark::kMicrosecond);

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// The main thread's side of a worker's new picture: one swap under a lock.
void BM_FrameHandOver(benchmark::State& state) {
  engine::LatestValue<Frame> mailbox;
  Frame shown;
  Frame next{kW, kH, std::vector<uint8_t>(static_cast<size_t>(kW) * kH * 4, 7)};
  for (auto _ : state) {
    state.PauseTiming();
    mailbox.Put(next);
    state.ResumeTiming();
    benchmark::DoNotOptimize(mailbox.TakeInto(shown));
  }
}
BENCHMARK(BM_FrameHandOver)->Unit(benchmark::kMicrosecond);

std::shared_ptr<capture::CaptureTexture> LiveCapture(capture::SimulatedCameraService& cameras) {
  cameras.AddDevice({"Back", false}, {kW, kH});
  auto capture = cameras.MakeCapture("Back", kW, kH, 30);
  capture->Play();
  engine::Time t;
  cameras.Tick(t);
  cameras.Tick(t);
  capture->PixelData();  // the test picture drawn once, as the screen would have
  return capture;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The camera screen as the window runs it (wall clock, so no frame waits for a save), with a
// real gallery saver writing PNGs into a temporary folder. The render phase reads the picture
// shown, as the renderer would; its time is kept apart from the frame's own work.
class ShutterRig {
 public:
  ShutterRig()
      : root_(std::filesystem::temp_directory_path() /
              ("tp_bench_shots_" + std::to_string(getpid()))),
        world_(std::make_unique<engine::WallClock>()),
        saver_(world_, std::make_unique<device::FolderGalleryStore>(root_)) {
    cameras_.AddDevice({"Back", false}, {kW, kH});
    world_.services().Provide<capture::CameraService>(&cameras_);
    world_.services().Provide<device::PermissionService>(&permissions_);
    world_.services().Provide(&saver_);
    world_.AddTicker(&cameras_);
    world_.AddTicker(&permissions_);
    world_.trace().AddSink([this](const engine::TraceLine& line) {
      if (line.kind == "photo") ++reports_;
    });
    controller_ = &CameraScreen(world_);
    auto mark = std::make_shared<capture::Rgba32Texture>(240, 96);
    mark->SetPixels32(std::vector<ui::Color32>(240 * 96, ui::Color32{60, 60, 60, 255}));
    controller_->watermarkTexture = mark;
    world_.SetRenderPhase([this] {
      auto start = Clock::now();
      if (auto& shown = controller_->image->texture) benchmark::DoNotOptimize(shown->PixelData());
      render_ += Clock::now() - start;
    });
    while (!Live()) Frame();
  }
  ~ShutterRig() {
    world_.RemoveTicker(&cameras_);
    world_.RemoveTicker(&permissions_);
    std::filesystem::remove_all(root_);
  }

  // One frame; its time without the render phase.
  double Frame() {
    render_ = {};
    auto start = Clock::now();
    world_.Frame();
    double ms = Ms(Clock::now() - start - render_);
    frames_.push_back(ms);
    return ms;
  }
  bool Live() const {
    auto& capture = controller_->ActiveCamera();
    return capture && capture->isPlaying() && capture->width() >= kW;
  }
  // A press and the frames until the shot is frozen on screen: the main thread's work of it.
  double Shoot() {
    controller_->TakePhoto();
    double ms = 0;
    while (Live()) ms += Frame();
    return ms;
  }
  // The next press brings the live picture back.
  void Resume() {
    controller_->TakePhoto();
    while (!Live()) Frame();
  }
  void FramesAtSixtyHertz(int n) {
    for (int i = 0; i < n; ++i) {
      auto due = Clock::now() + std::chrono::microseconds(16667);
      Frame();
      std::this_thread::sleep_until(due);
    }
  }
  void AwaitReports(int n) {
    while (reports_ < n) FramesAtSixtyHertz(1);
  }
  std::vector<double>& frames() { return frames_; }

 private:
  std::filesystem::path root_;
  engine::World world_;
  capture::SimulatedCameraService cameras_;
  device::SimulatedPermissionService permissions_;
  device::GallerySaver saver_;
  DeviceCameraController* controller_ = nullptr;
  Clock::duration render_{};
  std::vector<double> frames_;
  int reports_ = 0;
};

// What a shot costs the main thread, through the controller: the frames from the press until
// the shot is frozen (the frame's copy, the permission, the save's hand-over), render left out.
void BM_TakePhotoMainThread(benchmark::State& state) {
  ShutterRig rig;
  for (auto _ : state) {
    state.SetIterationTime(rig.Shoot() / 1000);
    state.PauseTiming();
    rig.Resume();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TakePhotoMainThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// The saver worker's part of a shot: the stamped photo encoded and written, off the main thread.
void BM_PngEncodeAndWrite(benchmark::State& state) {
  capture::SimulatedCameraService cameras;
  auto capture = LiveCapture(cameras);
  std::span<const uint8_t> pixels(capture->PixelData(), static_cast<size_t>(kW) * kH * 4);
  auto frame = std::make_shared<const capture::Rgba32Texture>(kW, kH, pixels);
  capture::Rgba32Texture mark(240, 96);
  mark.SetPixels32(std::vector<ui::Color32>(240 * 96, ui::Color32{60, 60, 60, 255}));
  auto root =
      std::filesystem::temp_directory_path() / ("tp_bench_gallery_" + std::to_string(getpid()));
  device::FolderGalleryStore store(root);
  capture::Rgba32Texture photo(kW, kH, frame->data());
  camera::StampWatermark(photo, mark);
  const device::GalleryImage stamped{kW, kH, photo.TakeData()};
  for (auto _ : state) {
    std::string error;
    auto png = device::EncodePng(stamped, error);
    benchmark::DoNotOptimize(store.Store("GalleryTest", "Image.png", png).ok);
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_PngEncodeAndWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

// A hundred shots at a quick child's pace (press, a sixth of a second frozen, press, a tenth
// live) while the saves run: every frame's time (render left out), and resident memory after the
// first shot and after the hundredth, each once its save has been reported.
void BM_HundredShotsWhileSaving(benchmark::State& state) {
  for (auto _ : state) {
    ShutterRig rig;
    rig.frames().clear();
    double afterFirst = 0;
    for (int shot = 1; shot <= 100; ++shot) {
      rig.Shoot();
      rig.FramesAtSixtyHertz(10);
      rig.Resume();
      rig.FramesAtSixtyHertz(6);
      if (shot == 1) {
        rig.AwaitReports(1);
        afterFirst = ResidentMegabytes();
      }
    }
    rig.AwaitReports(100);
    const auto& frames = rig.frames();
    state.counters["max_frame_ms"] = *std::max_element(frames.begin(), frames.end());
    state.counters["over_16ms"] = static_cast<double>(
        std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16; }));
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["rss_after_first_MB"] = afterFirst;
    state.counters["rss_after_100_MB"] = ResidentMegabytes();
  }
}
BENCHMARK(BM_HundredShotsWhileSaving)->Unit(benchmark::kMillisecond)->Iterations(1);

// lavfi's test source at 640 x 480 shown across the app's window, as it opens on a virtual
// display, through the real FFmpeg capture and the app's software renderer, against ffplay
// showing the same source in a window of that size with SDL's software renderer, measured in
// turns (target 1.0 or less).
void BM_LivePictureCpuVsFfplay(benchmark::State& state) {
  using namespace bench_support;
  constexpr double kSettle = 1, kMeasure = 4;
  constexpr int kTurns = 3;
  const std::string source = "testsrc=size=640x480:rate=30";
  std::string ffplay = FindOnPath("ffplay");
  if (ffplay.empty()) {
    state.SkipWithError("skipped: ffplay is not installed (apt-get install ffmpeg)");
    return;
  }
  pid_t xvfb = 0;
  const std::string displayVar = UseDisplayFor(state, xvfb);
  if (displayVar.empty()) return;
  const std::vector<std::string> env = {displayVar, "SDL_RENDER_DRIVER=software"};
  double ours = 0, theirs = 0;
  long drawn = 0;
  {
    std::string error;
    auto window = render::Window::Open({}, &error);
    int width = 540, height = 960;
    if (window) SDL_GetWindowSize(window->sdl(), &width, &height);
    const std::vector<std::string> peer = {ffplay,
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           source,
                                           "-x",
                                           std::to_string(width),
                                           "-y",
                                           std::to_string(height),
                                           "-loglevel",
                                           "quiet"};
    state.SetLabel("peer: " + CommandLine(peer, env));
    engine::World world;
    capture::FfmpegCameraService service({{"Test", "lavfi", source, false}}, nullptr,
                                         world.queue().poster());
    auto capture = service.MakeCapture("Test", 640, 480, 30);
    auto& view = world.CreateRoot("view");
    auto& rt = view.AddComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    rt.size = {1080, 810};
    view.AddComponent<ui::RawImage>().texture = capture;
    if (!window) {
      state.SkipWithError(("no window: " + error).c_str());
    } else {
      for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
          capture->Play();
          auto frames = [&](double seconds) {
            auto end = Clock::now() + std::chrono::duration<double>(seconds);
            while (Clock::now() < end) {
              auto begin = Clock::now();
              SDL_PumpEvents();
              world.Frame();
              service.Tick(world.time());
              if (window->renderer().Draw(world)) {
                window->Present();
                ++drawn;
              }
              std::this_thread::sleep_until(begin + std::chrono::microseconds(16667));
            }
          };
          ours += OwnCpuPerSecond(frames, kSettle, kMeasure);
          capture->Stop();
          double peerCpu = PeerCpuPerSecond(peer, env, kSettle, kMeasure);
          if (peerCpu <= 0) {
            state.SkipWithError("ffplay did not play");
            break;
          }
          theirs += peerCpu;
        }
      }
    }
    capture->Stop();
    capture::FfmpegCaptureTexture::WaitForWorkers(5);
  }
  Stop(xvfb);
  state.counters["cpu_percent"] = 100 * ours / kTurns;
  state.counters["drawn_per_s"] = static_cast<double>(drawn) / (kTurns * (kSettle + kMeasure));
  state.counters["ffplay_cpu_percent"] = 100 * theirs / kTurns;
  state.counters["ratio_to_ffplay"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_LivePictureCpuVsFfplay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
