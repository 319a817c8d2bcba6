#include "app/platform_services.h"

#include <cmath>
#include <random>
#include <sstream>

#include "app/ad_services.h"
#include "app/grown_up_gate.h"
#include "app/permission_dialog.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_output_device.h"
#include "platform/audio/sdl_output_device.h"
#include "platform/capture/ffmpeg_camera_service.h"
#include "platform/capture/simulated_camera_service.h"
#include "platform/device/battery.h"
#include "platform/device/culture.h"
#include "platform/device/desktop_permission_service.h"
#include "platform/device/desktop_url_opener.h"
#include "platform/device/device_clock.h"
#include "platform/device/device_log.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/memory_preferences.h"
#include "platform/device/random.h"
#include "platform/device/secure_key_store.h"
#include "platform/device/simulated_permission_service.h"
#include "platform/device/simulated_url_opener.h"
#include "platform/device/sqlite_preferences.h"
#include "platform/engine/world.h"
#include "platform/net/desktop_connectivity_checker.h"
#include "platform/net/simulated_connectivity_checker.h"
#include "platform/speech/sdl_microphone.h"
#include "platform/speech/simulated_microphone.h"
#include "platform/speech/speech_repeater.h"
#include "platform/video/desktop_video_backend.h"
#include "platform/video/simulated_video_backend.h"

namespace app {

PlatformServices::PlatformServices(engine::World& world, const Options& options, RunnerHost& host)
    : world_(world), options_(options), host_(host) {}

PlatformServices::~PlatformServices() = default;

void PlatformServices::Detach() {
  // The dialog lives in the world: it goes first, and nothing may ask it afterwards.
  if (auto* desktop = dynamic_cast<device::DesktopPermissionService*>(permissions_.get()))
    desktop->SetPrompt({});
  permissionDialog_.reset();
  if (urls_) urls_->SetGate({});
  gate_.reset();
  if (ads_) ads_->Detach();
  checker_.reset();
  audio_.reset();
  if (camera_) world_.RemoveTicker(camera_.get());
  if (auto* mic = dynamic_cast<speech::SimulatedMicrophone*>(microphone_.get()))
    world_.RemoveTicker(mic);
}

bool PlatformServices::Simulated(const std::string& kind) const {
  return options_.headless || options_.sim.contains(kind);
}

std::string PlatformServices::Open() {
  log_ = std::make_unique<device::DeviceLog>(world_.trace(), !options_.headless);
  world_.services().Provide(log_.get());
  if (auto error = OpenDevice(); !error.empty()) return error;
  if (auto error = OpenAudio(); !error.empty()) return error;
  if (auto error = OpenNet(); !error.empty()) return error;
  OpenAds();
  OpenVideo();
  OpenCamera();
  OpenGallery();
  OpenMicrophone();
  AddHandlers();
  return "";
}

std::string PlatformServices::OpenAudio() {
  audio_ = std::make_unique<audio::AudioSystem>(world_);
  if (!options_.audioOut.empty()) {
    // A desktop run's sound card takes over from the null device after the first frame.
    auto* null = Simulated("audio") ? audio_->nullDevice() : nullptr;
    if (!null) return "--audio-out: only a headless run (or --sim audio) can record its sound";
    std::string error;
    if (!null->RecordTo(options_.audioOut, audio::WavEncoding::Pcm16, error)) {
      return "--audio-out: " + error;
    }
  }
  return "";
}

void PlatformServices::OpenSoundCard() {
  if (Simulated("audio") || soundCardTried_) return;
  soundCardTried_ = true;
  std::string error;
  if (auto device = audio::SdlOutputDevice::Open(audio_->mixer(), error)) {
    audio_->SetDevice(std::move(device));
  } else {
    log_->Write("no sound card (" + error + "): playing silently");
  }
}

std::string PlatformServices::OpenDevice() {
  auto logger = [this](std::string line) { log_->Write(line); };
  engine::Trace* trace = &world_.trace();
  // A headless run without a data folder keeps its store in memory, so runs repeat exactly.
  try {
    if (options_.headless && options_.dataDir.empty()) {
      preferences_ = std::make_unique<device::MemoryPreferences>(trace);
      keys_ = std::make_unique<device::SecureKeyStore>(device::SecureKeyStore::InMemory());
    } else {
      preferences_ = std::make_unique<device::SqlitePreferences>(options_.dataDir, logger, trace);
      keys_ = std::make_unique<device::SecureKeyStore>(
          std::filesystem::path(options_.dataDir) / "keys", logger);
    }
  } catch (const std::exception& e) {
    return std::string("data folder: ") + e.what();
  }
  world_.services().Provide<device::Preferences>(preferences_.get());
  world_.services().Provide(keys_.get());

  std::optional<std::string> explicitCulture;
  if (!options_.culture.empty())
    explicitCulture = options_.culture;
  else if (options_.headless)
    explicitCulture = "en-US";
  if (auto error = SetCulture(device::Culture::ResolveName(explicitCulture, logger));
      !error.empty()) {
    return "--culture: " + error;
  }

  if (Simulated("clock")) {
    auto clock =
        std::make_unique<device::SimulatedDeviceClock>(device::SimulatedDeviceClock::kDefaultStart);
    world_.AddTicker(clock.get());
    clock_ = std::move(clock);
  } else {
    clock_ = std::make_unique<device::SystemDeviceClock>();
  }
  world_.services().Provide<device::DeviceClock>(clock_.get());

  if (Simulated("battery"))
    battery_ = std::make_unique<device::SimulatedBattery>();
  else
    battery_ = std::make_unique<device::SystemBattery>();
  world_.services().Provide<device::Battery>(battery_.get());

  if (Simulated("permission")) {
    permissions_ = std::make_unique<device::SimulatedPermissionService>(trace);
  } else {
    // The window asks in its own dialog; the answers live in the data folder.
    auto desktop =
        std::make_unique<device::DesktopPermissionService>(options_.dataDir, logger, trace);
    permissionDialog_ = std::make_unique<PermissionDialog>(world_);
    desktop->SetPrompt(
        [dialog = permissionDialog_.get()](const std::string& name, bool refused, auto answer) {
          dialog->Ask(name, refused, std::move(answer));
        });
    permissions_ = std::move(desktop);
  }
  world_.AddTicker(permissions_.get());
  world_.services().Provide<device::PermissionService>(permissions_.get());

  random_ = std::make_unique<device::Random>(options_.headless ? device::Random(options_.seed)
                                                               : device::Random::FromEntropy());
  world_.services().Provide(random_.get());

  if (Simulated("url"))
    urls_ = std::make_unique<device::SimulatedUrlOpener>(trace, logger);
  else
    urls_ = std::make_unique<device::DesktopUrlOpener>(trace, logger);
  world_.services().Provide<device::UrlOpener>(urls_.get());
  // A link leaves the window only past a grown-up: children tap everything. The simulated
  // opener lets every link through unless a scenario asks for the gate ("url gate").
  gate_ = std::make_unique<GrownUpGate>(world_, *random_);
  if (!Simulated("url")) GateUrls(true);
  return "";
}

std::string PlatformServices::OpenNet() {
  std::string error;
  if (!options_.probeUrl.empty() && !net::ProbeUrl::Parse(options_.probeUrl, &error)) {
    return "--probe-url: " + error;
  }
  if (Simulated("net"))
    checker_ = std::make_unique<net::SimulatedConnectivityChecker>(world_);
  else
    checker_ = std::make_unique<net::DesktopConnectivityChecker>(world_);
  if (!options_.probeUrl.empty()) checker_->PinHttpProbe204(options_.probeUrl);
  world_.services().Provide<net::ConnectivityChecker>(checker_.get());
  return "";
}

void PlatformServices::OpenCamera() {
  if (Simulated("camera")) {
    auto simulated = std::make_unique<capture::SimulatedCameraService>(&world_.trace());
    // The window shows the app on a machine without a camera; a scenario adds its own.
    if (!options_.headless) simulated->AddDevice({"Simulated Camera", false}, {640, 480});
    camera_ = std::move(simulated);
  } else {
    camera_ =
        std::make_unique<capture::FfmpegCameraService>(log_->AsLogger(), world_.queue().poster());
  }
  world_.AddTicker(camera_.get());
  world_.services().Provide<capture::CameraService>(camera_.get());
}

void PlatformServices::OpenGallery() {
  std::unique_ptr<device::GalleryStore> store;
  if (!Simulated("gallery"))
    store = std::make_unique<device::FolderGalleryStore>(
        device::FolderGalleryStore::UserPicturesFolder());
  else if (!options_.dataDir.empty())
    store = std::make_unique<device::FolderGalleryStore>(std::filesystem::path(options_.dataDir) /
                                                         "Pictures");
  else
    store = std::make_unique<device::MemoryGalleryStore>();
  gallery_ = std::make_unique<device::GallerySaver>(world_, std::move(store));
  world_.services().Provide(gallery_.get());
}

void PlatformServices::OpenAds() {
  // Test ads on the desktop fill differently each run; simulated ones follow the script.
  bool simulated = Simulated("ads");
  unsigned seed = simulated ? static_cast<unsigned>(options_.seed) : std::random_device{}();
  ads_ = std::make_unique<AdServices>(world_, simulated, seed);
  ads_->AddHandlers(host_);
}

void PlatformServices::OpenVideo() {
  if (Simulated("video")) {
    video_ = std::make_unique<video::SimulatedVideoBackend>();
  } else {
    video::DesktopVideoBackend::Settings settings;
    settings.assets = options_.assets;
    video_ = std::make_unique<video::DesktopVideoBackend>(&audio_->mixer(), std::move(settings));
  }
  world_.services().Provide<video::VideoBackend>(video_.get());
}

void PlatformServices::OpenMicrophone() {
  if (Simulated("mic")) {
    auto mic = std::make_unique<speech::SimulatedMicrophone>();
    world_.AddTicker(mic.get());
    microphone_ = std::move(mic);
  } else {
    microphone_ = std::make_unique<speech::SdlMicrophone>();
  }
  world_.services().Provide<speech::Microphone>(microphone_.get());
}

std::string PlatformServices::SetCulture(const std::string& name) {
  try {
    culture_ = std::make_unique<device::Culture>(name);
  } catch (const std::exception& e) {
    return e.what();
  }
  world_.services().Provide(culture_.get());
  return "";
}

std::string PlatformServices::Close() {
  if (audio_ && audio_->nullDevice() && !options_.audioOut.empty()) {
    std::string error;
    if (!audio_->nullDevice()->FinishRecording(error)) return "--audio-out: " + error;
  }
  return "";
}

void PlatformServices::GateUrls(bool on) {
  if (!on) {
    urls_->SetGate({});
    return;
  }
  urls_->SetGate([gate = gate_.get()](const std::string& url, std::function<void()> open) {
    gate->Ask(url, std::move(open));
  });
}

void PlatformServices::AddHandlers() {
  auto& h = host_.handlers;
  if (dynamic_cast<device::SimulatedUrlOpener*>(urls_.get())) {
    h["url"] = [this](const Command& c) {
      GateUrls(c.args[0] == "gate");
      return StepResult::Pass();
    };
  }
  if (auto* battery = dynamic_cast<device::SimulatedBattery*>(battery_.get())) {
    h["battery"] = [battery](const Command& c) {
      battery->SetLevel(static_cast<float>(c.numbers[0]));
      return StepResult::Pass();
    };
  }
  if (auto* clock = dynamic_cast<device::SimulatedDeviceClock*>(clock_.get())) {
    h["clock"] = [clock](const Command& c) {
      try {
        clock->Set(c.args[0]);
      } catch (const std::exception& e) {
        return StepResult::Break(e.what());
      }
      return StepResult::Pass();
    };
  }
  if (auto* checker = dynamic_cast<net::SimulatedConnectivityChecker*>(checker_.get())) {
    h["net"] = [checker](const Command& c) {
      checker->SetScript(*net::ParseNetScript(c.args[0]));
      return StepResult::Pass();
    };
  }
  if (auto* videos = dynamic_cast<video::SimulatedVideoBackend*>(video_.get())) {
    h["video"] = [videos](const Command& c) {
      using Moment = video::SimulatedVideoBackend::Moment;
      const std::string& m = c.args[0];
      videos->Report(m == "started"  ? Moment::Started
                     : m == "paused" ? Moment::Paused
                                     : Moment::Finished);
      return StepResult::Pass();
    };
  }
  if (auto* camera = dynamic_cast<capture::SimulatedCameraService*>(camera_.get())) {
    h["camera"] = [camera](const Command& c) {
      capture::CameraDevice device;
      capture::SimulatedCameraMode mode;
      std::string error;
      if (!capture::ParseCameraCommand(c.args, device, mode, error))
        return StepResult::Break(error);
      camera->AddDevice(std::move(device), mode);
      return StepResult::Pass();
    };
  }
  if (Simulated("gallery")) {
    h["gallery"] = [this](const Command& c) {
      gallery_->SetFailing(c.args[0] == "fail");
      return StepResult::Pass();
    };
  }
  if (auto* mic = dynamic_cast<speech::SimulatedMicrophone*>(microphone_.get())) {
    h["mic"] = [mic](const Command& c) {
      std::string error;
      auto samples = speech::SimulatedMicrophone::LoadFile(c.args[0], error);
      if (!error.empty()) return StepResult::Break("mic: " + error);
      mic->Play(std::move(samples));
      return StepResult::Pass();
    };
    h["speech"] = [](const Command& c) {
      auto* repeater = speech::SpeechRepeater::Instance();
      if (!repeater) return StepResult::Break("speech: no speech repeater in this scene");
      const std::string& what = c.args[0];
      if (what == "begin") {
        repeater->RaiseBeginTalking();
      } else if (what == "end") {
        // A short recording of a quiet room, as if the child had said something brief.
        auto clip = std::make_shared<audio::Clip>();
        clip->name = "recording";
        clip->samples.assign(audio::kSampleRate / 2 * audio::kChannels, 0.0f);
        repeater->RaiseEndTalking(std::move(clip));
      } else {
        repeater->RaiseEndOfPlayback();
      }
      return StepResult::Pass();
    };
  }
  h["culture"] = [this](const Command& c) {
    auto error = SetCulture(c.args[0]);
    return error.empty() ? StepResult::Pass() : StepResult::Break(error);
  };
  if (auto* permissions = dynamic_cast<device::SimulatedPermissionService*>(permissions_.get())) {
    h["permission"] = [permissions](const Command& c) {
      permissions->SetAnswer(c.args[0], *device::ParsePermissionAnswer(c.args[1]));
      return StepResult::Pass();
    };
  }
  h["expect pref"] = [this](const Command& c) {
    const std::string& key = c.args[1];
    const std::string& want = c.args[2];
    auto value = preferences_->Find(key);
    std::string found = "missing";
    bool same = false;
    if (value) {
      if (auto* i = std::get_if<int>(&*value)) {
        found = std::to_string(*i);
        same = found == want;
      } else if (auto* f = std::get_if<float>(&*value)) {
        std::ostringstream out;
        out << *f;
        found = out.str();
        char* end = nullptr;
        double w = std::strtod(want.c_str(), &end);
        same = !want.empty() && *end == '\0' && std::abs(w - *f) <= 1e-4;
      } else {
        found = std::get<std::string>(*value);
        if (key == device::Preferences::kProtectedKey && keys_->IsProtected(found)) {
          found = keys_->Unprotect(found).value_or("<undecryptable>");
        }
        same = found == want;
      }
    } else {
      same = want == "missing";
    }
    if (same) return StepResult::Pass();
    if (key == device::Preferences::kProtectedKey && value) found = "another value";
    return StepResult::Fail("expected pref " + key + " " + want + ", found " + found);
  };
}

}  // namespace app
