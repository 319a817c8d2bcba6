// The parents' album over a folder of 2,000 generated photos: opening it (the folder read and
// sorted, the first rows' headers), and scrolling it a row every few frames from the newest
// to the oldest and back, drawn at 540 x 960 with the decodes on the renderer's workers, as in
// the window. The figure is the longest frame (a frame: the world's frame and its draw); frames
// run back to back, so a scroll asks the workers far faster than a finger could.
#include "corner/photo_album.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "corner/photo_folder.h"
#include "platform/engine/world.h"
#include "platform/png/png_encoder.h"
#include "platform/render/renderer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 2000;
constexpr int kFramesPerRow = 3;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Camera-sized photos, each a little different, made once per run.
const fs::path& PhotoFolder() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / "tp_bench_album" / "GalleryTest";
    size_t have = 0;
    if (fs::exists(dir)) have = static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
    if (have == kPhotos) return dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    constexpr int kW = 640, kH = 480;
    std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
    for (int i = 0; i < kPhotos; ++i) {
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          uint8_t* p = &pixels[(static_cast<size_t>(y) * kW + x) * 4];
          p[0] = static_cast<uint8_t>(x + i * 7);
          p[1] = static_cast<uint8_t>(y + i * 13);
          p[2] = static_cast<uint8_t>((x ^ y) + i);
          p[3] = 255;
        }
      }
      std::string error;
      std::string name = "Image (" + std::to_string(i + 1) + ").png";
      png::Save((dir / name).string(), {kW, kH, pixels}, error, png::Filtering::None);
    }
    return dir;
  }();
  return folder;
}

void BM_AlbumOf2000Scrolling(benchmark::State& state) {
  const fs::path& folder = PhotoFolder();
  std::string error;
  auto renderer = render::Renderer::CreateOffscreen(540, 960, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  renderer->DecodeInBackground(true);
  double longest = 0, open = 0, total = 0, openLongest = 0, scrollLongest = 0;
  long frames = 0;
  double settle = 0;
  double list = 0;
  for (auto _ : state) {
    auto reading = Clock::now();
    std::string listError;
    benchmark::DoNotOptimize(corner::PhotoFolder(folder).List(listError).size());
    list = std::max(list, Ms(Clock::now() - reading));
    // The window's clock: the listing is taken up whenever the worker posts it.
    engine::World world(std::make_unique<engine::WallClock>());
    corner::PhotoAlbum album(world, corner::PhotoFolder(folder));
    // `tap`: what the frame thread did for the tap before this frame, counted in it.
    auto frame = [&](double& phaseLongest, Clock::duration tap) {
      auto start = Clock::now();
      world.Frame();
      renderer->Draw(world);
      double ms = Ms(Clock::now() - start + tap);
      phaseLongest = std::max(phaseLongest, ms);
      longest = std::max(longest, ms);
      total += ms;
      ++frames;
    };
    // Opening: the frames from the tap until the listing has filled the grid (and its first
    // thumbnails are asked for in that frame's draw).
    auto began = Clock::now();
    album.Show();
    Clock::duration tap = Clock::now() - began;
    while (!album.listed() && Clock::now() - began < std::chrono::seconds(5)) {
      frame(openLongest, std::exchange(tap, {}));
    }
    open = std::max(open, Ms(Clock::now() - began));
    int rows = static_cast<int>((album.count() + 2) / 3);
    for (int direction : {1, -1}) {
      for (int row = 0; row < rows; ++row) {
        auto scrolled = Clock::now();
        album.Scroll(direction);
        tap = Clock::now() - scrolled;
        for (int f = 0; f < kFramesPerRow; ++f) frame(scrollLongest, std::exchange(tap, {}));
      }
    }
    // Back at the newest: how long until the shown thumbnails are all in (at most 5 s).
    auto back = Clock::now();
    while (renderer->WaitingForSprites() && Clock::now() - back < std::chrono::seconds(5)) {
      frame(scrollLongest, {});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    settle = std::max(settle, Ms(Clock::now() - back));
    // TP_BENCH_ALBUM_PNG=FILE: what the last frame showed, to look at.
    if (const char* shot = std::getenv("TP_BENCH_ALBUM_PNG")) renderer->SavePng(shot, &error);
    if (album.count() != kPhotos) state.SkipWithError("the album did not list every photo");
  }
  state.counters["photos"] = kPhotos;
  state.counters["longest_frame_ms"] = longest;
  // The frame thread's longest frame while opening (the tap's own work in the first), and while
  // scrolling (each row's move in the frame after it).
  state.counters["open_longest_frame_ms"] = openLongest;
  state.counters["scroll_longest_frame_ms"] = scrollLongest;
  state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
  state.counters["open_ms"] = open;         // from the tap to the grid filled, over several frames
  state.counters["folder_read_ms"] = list;  // of which reading and sorting the folder
  // From the last scroll until every thumbnail shown is decoded: the pale tiles' time.
  state.counters["thumbnails_in_ms"] = settle;
  state.counters["frames_over_16ms_target"] = longest > 16 ? 1 : 0;
}
BENCHMARK(BM_AlbumOf2000Scrolling)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
