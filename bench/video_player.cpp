// The video player's costs on the shipped 720p videos: PlayVideo to the first picture through
// the phone scene (the chooser having readied the player), decoding and converting one 720p
// frame, the main thread's frame while a video plays (with and without drawing at 540 x 960),
// the memory playing takes, and the CPU of playing in a window next to mpv's on the same file
// at the same window size, on one virtual display.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/frame_pacer.h"
#include "peer_process.h"
#include "platform/audio/audio_system.h"
#include "platform/device/memory_preferences.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/video/desktop_video_backend.h"
#include "platform/video/streaming_video_player.h"
#include "scenes/scene_file.h"
#include "scenes/scene_types.h"
#include "shell/main_menu_controller.h"
#include "video/video_screen.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kAssets = fs::path(TINYPHONE_SOURCE_DIR) / "assets";
const char* kVideo = "videos/bouncing_balls.webm";

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// The phone scene on the wall clock with the desktop player and a silent mixer.
class VideoPhone {
 public:
  VideoPhone() : world_(std::make_unique<engine::WallClock>()) {
    scenes::RegisterSceneTypes(registry_);
    world_.services().Provide<device::Preferences>(&prefs_);
    source_ = std::make_unique<scenes::SceneFileSource>(registry_, kAssets, app::App::SceneFiles());
    world_.SetSceneSource(source_.get());
    audio_ = std::make_unique<audio::AudioSystem>(world_);
    video::DesktopVideoBackend::Settings settings;
    settings.assets = kAssets;
    backend_ = std::make_unique<video::DesktopVideoBackend>(&audio_->mixer(), settings);
    world_.services().Provide<video::VideoBackend>(backend_.get());
    world_.StartScene(1);
    world_.Frame();
  }
  ~VideoPhone() {
    world_.SetSceneSource(nullptr);
    audio_.reset();
  }
  engine::World& world() { return world_; }
  video::DesktopVideoBackend& backend() { return *backend_; }
  MainMenuController& controller() { return *MainMenuController::Instance(); }
  // Plays and frames until the first picture (each frame run by `frame`, by default the
  // world's alone); returns the seconds it took.
  double PlayUntilStarted(const std::string& url, const std::function<void()>& frame = {}) {
    bool started = false;
    auto& player = *controller().Video().youtubePlayer;
    // Beside the scene's own listener, which takes the loading overlay off the picture.
    int listener = player.onStarted.AddListener([&] { started = true; });
    auto begin = Clock::now();
    controller().PlayVideo(url);
    while (!started && Clock::now() - begin < std::chrono::seconds(5)) {
      if (frame) {
        frame();
      } else {
        world_.Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    }
    player.onStarted.RemoveListener(listener);
    return started ? std::chrono::duration<double>(Clock::now() - begin).count() : -1;
  }

 private:
  scenes::Registry registry_;
  device::MemoryPreferences prefs_;
  engine::World world_;
  std::unique_ptr<scenes::SceneFileSource> source_;
  std::unique_ptr<audio::AudioSystem> audio_;
  std::unique_ptr<video::DesktopVideoBackend> backend_;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(share * values.size()))];
}

// The tap on a video to its first picture, FFmpeg readied as the chooser opened (target 60 ms).
void BM_PlayVideoToStarted720p(benchmark::State& state) {
  VideoPhone phone;
  phone.backend().Prepare();
  video::DesktopVideoBackend::WaitForWorkers(10);
  std::vector<double> times;
  for (auto _ : state) {
    double seconds = phone.PlayUntilStarted(kVideo);
    if (seconds < 0) {
      state.SkipWithError("the video did not start");
      break;
    }
    times.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
    phone.controller().BackVideoPlayer();
  }
  state.counters["median_ms"] = Percentile(times, 0.5);
  state.counters["worst_ms"] = Percentile(times, 1);
  state.counters["target_ms"] = 60;
}
BENCHMARK(BM_PlayVideoToStarted720p)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// Decoding a 720p VP9 picture and converting it to RGBA, as the picture thread does.
void BM_DecodeAndConvert720pFrame(benchmark::State& state) {
  std::string path = (kAssets / kVideo).string();
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0) {
    state.SkipWithError("cannot open the video");
    return;
  }
  int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, format->streams[index]->codecpar);
  ctx->thread_count = 2;
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* sws = nullptr;
  std::vector<uint8_t> rgba;
  int64_t frames = 0;
  auto rewind = [&] {
    av_seek_frame(format, index, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(ctx);
  };
  for (auto _ : state) {
    bool got = false;
    while (!got) {
      if (av_read_frame(format, packet) < 0) {
        rewind();
        continue;
      }
      if (packet->stream_index == index) avcodec_send_packet(ctx, packet);
      av_packet_unref(packet);
      if (avcodec_receive_frame(ctx, frame) == 0) got = true;
    }
    sws = sws_getCachedContext(
        sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    rgba.resize(static_cast<size_t>(frame->width) * frame->height * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    av_frame_unref(frame);
    ++frames;
  }
  state.counters["width"] = ctx->width;
  state.counters["height"] = ctx->height;
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
}
BENCHMARK(BM_DecodeAndConvert720pFrame)->Unit(benchmark::kMillisecond);

// Three seconds of a 720p video playing: every main-thread frame from the tap on timed, without
// drawing (0), drawing offscreen at 540 x 960 (1, the software renderer) and drawing and
// presenting in the app's window on a virtual display (2). The renderer is readied as the app's
// window is: the home drawn, then pictures decoded behind the frames. That first frame of all
// is reported apart (first_ms): it waits for its pictures.
void BM_MainThreadFrameWhilePlaying720p(benchmark::State& state) {
  using namespace bench_support;
  enum Drawing { kNone, kOffscreen, kWindow };
  auto drawing = static_cast<Drawing>(state.range(0));
  pid_t xvfb = 0;
  if (drawing == kWindow && UseDisplayFor(state, xvfb).empty()) return;
  std::string error;
  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> offscreen;
  if (drawing == kWindow) window = render::Window::Open({}, &error);
  if (drawing == kOffscreen) offscreen = render::Renderer::CreateOffscreen(540, 960, &error);
  if (drawing != kNone && !window && !offscreen) {
    state.SkipWithError(("nothing to draw into: " + error).c_str());
    Stop(xvfb);
    return;
  }
  render::Renderer* renderer = window ? &window->renderer() : offscreen.get();
  {
    VideoPhone phone;
    // The chooser loads FFmpeg before any video can be tapped.
    phone.backend().Prepare();
    video::DesktopVideoBackend::WaitForWorkers(10);
    auto draw = [&] {
      if (window) SDL_PumpEvents();
      if (renderer && renderer->Draw(phone.world()) && window) window->Present();
    };
    double first = 0;
    if (renderer) {
      auto begin = Clock::now();
      draw();
      first = std::chrono::duration<double>(Clock::now() - begin).count();
      renderer->DecodeInBackground(true);
      // A second on the home, as a child looks before tapping: what it animates is drawn.
      auto end = Clock::now() + std::chrono::seconds(1);
      while (Clock::now() < end) {
        auto start = Clock::now();
        phone.world().Frame();
        draw();
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
      }
    }
    long homeKb = ResidentKb(), playingKb = homeKb;
    double longest = 0, total = 0;
    long frames = 0;
    std::vector<double> times;
    auto frame = [&] {
      auto begin = Clock::now();
      phone.world().Frame();
      draw();
      double took = std::chrono::duration<double>(Clock::now() - begin).count();
      longest = std::max(longest, took);
      total += took;
      times.push_back(took * 1000);
      ++frames;
      playingKb = std::max(playingKb, ResidentKb());
      std::this_thread::sleep_until(begin + std::chrono::microseconds(16667));
    };
    for (auto _ : state) {
      if (phone.PlayUntilStarted(kVideo, frame) < 0) {
        state.SkipWithError("the video did not start");
        break;
      }
      auto end = Clock::now() + std::chrono::seconds(3);
      while (Clock::now() < end) frame();
      phone.controller().BackVideoPlayer();
    }
    state.counters["mean_ms"] = frames ? total / frames * 1000 : 0;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["p99_ms"] = Percentile(times, 0.99);
    state.counters["first_ms"] = first * 1000;
    state.counters["rss_above_home_MB"] = static_cast<double>(playingKb - homeKb) / 1024.0;
  }
  window.reset();
  Stop(xvfb);
}
BENCHMARK(BM_MainThreadFrameWhilePlaying720p)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Playing in the app's window as it opens on a virtual display (the software renderer), against
// mpv's X11 output on the same file in a window of the same size, measured in turns: the CPU
// of each per second of playing, and ours as a ratio to mpv's (target 1.0 or less).
void BM_VideoPlayingCpuVsMpv(benchmark::State& state) {
  using namespace bench_support;
  constexpr double kSettle = 1, kMeasure = 4;
  constexpr int kTurns = 5;
  std::string mpv = FindOnPath("mpv");
  if (mpv.empty()) {
    state.SkipWithError("skipped: mpv is not installed (apt-get install mpv)");
    return;
  }
  pid_t xvfb = 0;
  const std::string displayVar = UseDisplayFor(state, xvfb);
  if (displayVar.empty()) return;
  double ours = 0, theirs = 0;
  long drawn = 0;
  {
    std::string error;
    auto window = render::Window::Open({}, &error);
    int width = 540, height = 960;
    if (window) SDL_GetWindowSize(window->sdl(), &width, &height);
    const std::vector<std::string> peer = {
        mpv,
        "--no-config",
        "--vo=x11",
        "--ao=null",
        "--geometry=" + std::to_string(width) + "x" + std::to_string(height),
        "--loop-file=inf",
        "--no-osc",
        (kAssets / kVideo).string()};
    state.SetLabel("peer: " + CommandLine(peer, {displayVar}));
    VideoPhone phone;
    if (!window) {
      state.SkipWithError(("no window: " + error).c_str());
    } else {
      // As the app's window does: after the first frame, new pictures are decoded by workers.
      window->renderer().DecodeInBackground(true);
      for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
          if (phone.PlayUntilStarted(kVideo) < 0) {
            state.SkipWithError("the video did not start");
            break;
          }
          // Paced as the app's window is: each refresh, or later when nothing is due sooner.
          app::FramePacer pacer(60, false);
          auto frames = [&](double seconds) {
            auto end = Clock::now() + std::chrono::duration<double>(seconds);
            while (Clock::now() < end) {
              SDL_PumpEvents();
              phone.world().Frame();
              bool shown = window->renderer().Draw(phone.world());
              if (shown) {
                window->Present();
                ++drawn;
              }
              std::this_thread::sleep_until(
                  pacer.Next(Clock::now(), shown, phone.world().NextDueIn()));
            }
          };
          ours += OwnCpuPerSecond(frames, kSettle, kMeasure);
          phone.controller().BackVideoPlayer();
          double peerCpu = PeerCpuPerSecond(peer, {displayVar}, kSettle, kMeasure);
          if (peerCpu <= 0) {
            state.SkipWithError("mpv did not play");
            break;
          }
          theirs += peerCpu;
        }
      }
    }
  }
  Stop(xvfb);
  state.counters["cpu_percent"] = 100 * ours / kTurns;
  state.counters["drawn_per_s"] = static_cast<double>(drawn) / (kTurns * (kSettle + kMeasure));
  state.counters["mpv_cpu_percent"] = 100 * theirs / kTurns;
  state.counters["ratio_to_mpv"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_VideoPlayingCpuVsMpv)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
