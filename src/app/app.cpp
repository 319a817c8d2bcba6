#include "app/app.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/platform_services.h"
#include "app/single_instance.h"
#include "app/stop_signal.h"
#include "platform/device/device_log.h"
#include "platform/engine/printable.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "scenes/scene_file.h"
#include "scenes/scene_types.h"

namespace app {

namespace {
constexpr int kShotWidth = 540;
constexpr int kShotHeight = 960;
}  // namespace

// Each scene's files: one per subsystem that has objects in it, and in the phone scene one per
// screen, each drawn over the ones before it (the ripple's glow and the exit dialog over the
// shell's screens; the app screens, shown one at a time, after them).
std::map<int, std::vector<std::string>> App::SceneFiles() {
  return {{0, {"scenes/boot.json", "scenes/ads.json"}},
          {1,
           {
               "scenes/phone.json",
               "scenes/phone_home.json",
               "scenes/phone_menu.json",
               "scenes/phone_apps.json",
               "scenes/phone_overlays.json",
               "scenes/phone_settings.json",
               "scenes/phone_camera.json",
               "scenes/phone_video.json",
               "scenes/phone_games.json",
               "scenes/phone_music.json",
               "scenes/phone_speech.json",
           }}};
}

App::App(Options options) : options_(std::move(options)) {}

void App::HoldInstance(std::unique_ptr<SingleInstance> instance) {
  instance_ = std::move(instance);
}

App::~App() {
  // Sound and connectivity leave the world's frame first; then the scene objects go, before the
  // services their destroy hooks may still use.
  if (services_) services_->Detach();
  if (world_) world_->SetSceneSource(nullptr);
  world_.reset();
  services_.reset();
}

bool App::OpenTrace(std::string& error) {
  if (!options_.traceFile.empty()) {
    traceFile_.reset(std::fopen(options_.traceFile.c_str(), "w"));
    if (!traceFile_) {
      error = "--trace-file: cannot write " + options_.traceFile;
      return false;
    }
  }
  std::FILE* out = traceFile_ ? traceFile_.get() : stdout;
  if (options_.headless || options_.trace || traceFile_) {
    // The window's trace is read while the app runs: each line goes out at once.
    bool live = !options_.headless;
    world_->trace().AddSink([out, live](const engine::TraceLine& line) {
      std::string text = line.Format();
      text += '\n';
      std::fwrite(text.data(), 1, text.size(), out);
      if (live) std::fflush(out);
    });
  }
  return true;
}

int App::Start() {
  // SDL works out the CPU's features on first use without a lock; scene loads decode sprites and
  // sounds on several threads at once, so have it done here first.
  SDL_HasSSE2();
  registry_ = std::make_unique<scenes::Registry>();
  scenes::RegisterSceneTypes(*registry_);
  std::unique_ptr<engine::FrameClock> clock;
  if (options_.headless)
    clock = std::make_unique<engine::FixedStepClock>(options_.step);
  else
    clock = std::make_unique<engine::WallClock>();
  world_ = std::make_unique<engine::World>(std::move(clock));
  std::string error;
  if (!OpenTrace(error)) {
    std::cerr << "tinyphone: " << error << "\n";
    return 2;
  }
  host_.world = world_.get();
  host_.registry = registry_.get();
  host_.step = options_.step;
  host_.frame = [this] { world_->Frame(); };
  host_.screenshotDir = options_.screenshots;
  host_.screenshot = [this](const std::string& path, bool drawNow, std::string& e) {
    return Screenshot(path, drawNow, e);
  };
  // The picture a screenshot will write is drawn in its frame's render phase, as the window's.
  world_->SetRenderPhase([this] {
    std::string ignored;  // the screenshot meets the same failure and reports it
    if (host_.drawFrame && OpenOffscreen(ignored)) {
      offscreen_->Draw(*world_);
      LogSpriteErrors(*offscreen_);
    }
  });
  if (!options_.screenshots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.screenshots, ec);
    if (ec) {
      std::cerr << "tinyphone: --screenshots: cannot create " << options_.screenshots << ": "
                << ec.message() << "\n";
      return 2;
    }
  }
  services_ = std::make_unique<PlatformServices>(*world_, options_, host_);
  if (auto problem = services_->Open(); !problem.empty()) {
    std::cerr << "tinyphone: " << problem << "\n";
    return 2;
  }
  scenes_ = std::make_unique<scenes::SceneFileSource>(*registry_, options_.assets, SceneFiles());
  world_->SetSceneSource(scenes_.get());
  try {
    world_->StartScene(0);
  } catch (const std::exception& e) {
    std::cerr << "tinyphone: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

bool App::OpenOffscreen(std::string& error) {
  if (!offscreen_) offscreen_ = render::Renderer::CreateOffscreen(kShotWidth, kShotHeight, &error);
  return offscreen_ != nullptr;
}

bool App::Screenshot(const std::string& path, bool drawNow, std::string& error) {
  bool drawn = offscreen_ != nullptr;
  if (!OpenOffscreen(error)) return false;
  if (drawNow || !drawn) {
    offscreen_->Draw(*world_);
    LogSpriteErrors(*offscreen_);
  }
  return offscreen_->SavePng(path, &error);
}

void App::LogSpriteErrors(render::Renderer& renderer) {
  auto* log = world_->services().Find<device::DeviceLog>();
  for (const std::string& error : renderer.TakeSpriteErrors()) {
    if (log) log->Write(error);
  }
  for (const std::string& error : renderer.TakeTextErrors()) {
    if (log) log->Write(error);
  }
}

int App::RunHeadless() {
  std::string file = options_.scenario;
  if (file.empty()) file = (std::filesystem::path(options_.assets) / "scenarios/tour.scn").string();
  std::set<std::string> available;
  for (auto& [key, handler] : host_.handlers) available.insert(key);
  std::string error;
  auto scenario = ReadScenario(file, *registry_, available, options_.step, error);
  if (!scenario) {
    std::cerr << "tinyphone: " << engine::Printable(error) << "\n";
    return 2;
  }
  // Stopped from outside, the run still closes its trace: the lines in its buffer reach the file.
  StopSignal stop;
  host_.stopRequested = [&stop] { return stop.Reason(); };
  ScenarioRunner runner(host_);
  int code = runner.Run(*scenario);
  host_.stopRequested = nullptr;
  return Finish(stop.Caught() ? stop.ExitCode() : code);
}

int App::Finish(int code) {
  if (auto problem = services_->Close(); !problem.empty()) {
    std::cerr << "tinyphone: " << problem << "\n";
    return 2;
  }
  // A trace that did not reach its file is a failed run, however the run went.
  std::FILE* out = traceFile_ ? traceFile_.get() : stdout;
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::string where = traceFile_ ? "--trace-file: cannot write " + options_.traceFile
                                   : "cannot write the trace to standard output";
    std::cerr << "tinyphone: " << where << "\n";
    return 2;
  }
  std::fflush(stdout);
  return code;
}

}  // namespace app
