// The camera's main-thread costs at 1280 x 720: a frame with the picture correction and the
// hand-over of a new picture, a shot's copies and stamp, and (off the main thread) the PNG
// encode and write; resident memory after a hundred shots.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "camera/device_camera_controller.h"
#include "camera/watermark.h"
#include "platform/capture/simulated_camera_service.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/simulated_permission_service.h"
#include "platform/engine/latest_value.h"
#include "platform/engine/world.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr int kW = 1280, kH = 720;

void BM_FrameWithCorrection(benchmark::State& state) {
  engine::World world;
  capture::SimulatedCameraService cameras;
  cameras.AddDevice({"Back", false}, {kW, kH});
  device::SimulatedPermissionService permissions;
  world.services().Provide<capture::CameraService>(&cameras);
  world.services().Provide<device::PermissionService>(&permissions);
  world.AddTicker(&cameras);
  world.AddTicker(&permissions);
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
    controller->imageFitter = &image.AddComponent<ui::AspectRatioFitter>();
  });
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

// What a shot costs the main thread: two copies of the frame, the stamp, the save's copy.
void BM_TakePhotoMainThread(benchmark::State& state) {
  capture::SimulatedCameraService cameras;
  auto capture = LiveCapture(cameras);
  auto mark = std::make_shared<capture::Rgba32Texture>(240, 96);
  mark->SetPixels32(std::vector<ui::Color32>(240 * 96, ui::Color32{60, 60, 60, 255}));
  for (auto _ : state) {
    std::span<const uint8_t> frame(capture->PixelData(), static_cast<size_t>(kW) * kH * 4);
    auto photo = std::make_shared<capture::Rgba32Texture>(kW, kH, frame);
    photo->Apply();
    auto view = std::make_shared<capture::Rgba32Texture>(kW, kH, frame);
    view->Apply();
    camera::StampWatermark(*photo, *mark);
    device::GalleryImage image{kW, kH, photo->TakeData()};
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_TakePhotoMainThread)->Unit(benchmark::kMillisecond);

// The worker's part: encode and write a photo (kept off the main thread).
void BM_PngEncodeAndWrite(benchmark::State& state) {
  capture::SimulatedCameraService cameras;
  auto capture = LiveCapture(cameras);
  device::GalleryImage image{kW, kH, {}};
  image.pixels.assign(capture->PixelData(), capture->PixelData() + kW * kH * 4);
  auto root =
      std::filesystem::temp_directory_path() / ("tp_bench_gallery_" + std::to_string(getpid()));
  device::FolderGalleryStore store(root);
  for (auto _ : state) {
    std::string error;
    auto png = device::EncodePng(image, error);
    benchmark::DoNotOptimize(store.Store("GalleryTest", "Image.png", png).ok);
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_PngEncodeAndWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// A hundred shots as the controller makes them: the frozen shot shown until the next replaces
// it, each saved through the gallery saver into a folder.
void BM_HundredShotsResidentMemory(benchmark::State& state) {
  capture::SimulatedCameraService cameras;
  auto capture = LiveCapture(cameras);
  auto root =
      std::filesystem::temp_directory_path() / ("tp_bench_shots_" + std::to_string(getpid()));
  for (auto _ : state) {
    engine::World world;
    device::GallerySaver saver(world, std::make_unique<device::FolderGalleryStore>(root));
    std::shared_ptr<capture::Rgba32Texture> shown;
    double afterFirst = 0;
    for (int shot = 0; shot < 100; ++shot) {
      std::span<const uint8_t> frame(capture->PixelData(), static_cast<size_t>(kW) * kH * 4);
      auto photo = std::make_shared<capture::Rgba32Texture>(kW, kH, frame);
      auto view = std::make_shared<capture::Rgba32Texture>(kW, kH, frame);
      saver.SaveImageToGallery({kW, kH, photo->TakeData()}, "GalleryTest", "Image.png", nullptr);
      shown = view;
      world.Frame();
      world.Frame();
      world.Frame();
      if (shot == 0) afterFirst = ResidentMegabytes();
    }
    state.counters["rss_after_first_MB"] = afterFirst;
    state.counters["rss_after_100_MB"] = ResidentMegabytes();
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_HundredShotsResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
