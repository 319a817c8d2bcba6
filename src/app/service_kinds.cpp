/*
 * Builds every service in a desktop and a simulated variant and pairs the two factories by name in
 * one table. A factory creates its backend, gives ownership to the MadeService, and registers a
 * plain pointer with the world's services, where the rest of the app looks it up. What must happen
 * later is left in the MadeService as callbacks: scenario commands, unhooking, first-frame work
 * and closing. Those callbacks capture raw pointers to kept objects, so they are good only while
 * the objects last. Factories share state through the context: the audio factories fill in
 * c.audio, which a later one dereferences, so the table's order matters.
 */
#include "app/service_kinds.h"

#include <random>

#include "app/ad_services.h"
#include "app/grown_up_gate.h"
#include "app/permission_dialog.h"
#include "app/play_time_service.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_output_device.h"
#include "platform/audio/sdl_output_device.h"
#include "platform/capture/ffmpeg_camera_service.h"
#include "platform/capture/simulated_camera_service.h"
#include "platform/device/battery.h"
#include "platform/device/desktop_permission_service.h"
#include "platform/device/desktop_url_opener.h"
#include "platform/device/device_clock.h"
#include "platform/device/device_log.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/simulated_permission_service.h"
#include "platform/device/simulated_url_opener.h"
#include "platform/engine/world.h"
#include "platform/net/desktop_connectivity_checker.h"
#include "platform/net/simulated_connectivity_checker.h"
#include "platform/speech/sdl_microphone.h"
#include "platform/speech/simulated_microphone.h"
#include "platform/speech/speech_repeater.h"
#include "platform/video/desktop_video_backend.h"
#include "platform/video/simulated_video_backend.h"

namespace app {

namespace {

std::function<void(std::string)> Logger(ServiceContext& c) {
  return c.log.AsLogger();
}

// --- the clock -------------------------------------------------------------------------------

std::string SystemClock(ServiceContext& c, MadeService& made) {
  // Registered under the interface type, so code asking for a DeviceClock gets whichever variant
  // the run chose and need not know which.
  c.world.services().Provide<device::DeviceClock>(
      made.Keep(std::make_unique<device::SystemDeviceClock>()));
  return "";
}

std::string SimulatedClock(ServiceContext& c, MadeService& made) {
  // Starts at a fixed moment and not at the machine's time, so a scenario begins at the same time
  // wherever it runs.
  auto* clock = made.Keep(
      std::make_unique<device::SimulatedDeviceClock>(device::SimulatedDeviceClock::kDefaultStart));
  c.world.AddTicker(clock);
  c.world.services().Provide<device::DeviceClock>(clock);
  made.commands.emplace_back("clock", [clock](const Command& command) {
    try {
      // Set reports text it cannot take by throwing. The exception is turned into Break, so the
      // run ends as a command that cannot run and not as a failed expectation.
      clock->Set(command.args[0]);
    } catch (const std::exception& e) {
      return StepResult::Break(e.what());
    }
    return StepResult::Pass();
  });
  return "";
}

// --- the battery -----------------------------------------------------------------------------

std::string SystemBattery(ServiceContext& c, MadeService& made) {
  c.world.services().Provide<device::Battery>(made.Keep(std::make_unique<device::SystemBattery>()));
  return "";
}

std::string SimulatedBattery(ServiceContext& c, MadeService& made) {
  auto* battery = made.Keep(std::make_unique<device::SimulatedBattery>());
  c.world.services().Provide<device::Battery>(battery);
  made.commands.emplace_back("battery", [battery](const Command& command) {
    // The level is read from the command's numbers, not its args, so the command must come with at
    // least one number.
    battery->SetLevel(static_cast<float>(command.numbers[0]));
    return StepResult::Pass();
  });
  return "";
}

// --- runtime permissions ---------------------------------------------------------------------

std::string DesktopPermissions(ServiceContext& c, MadeService& made) {
  // The gate asks in the window; the answers live in the data folder.
  auto* permissions = made.Keep(std::make_unique<device::DesktopPermissionService>(
      c.options.dataDir, Logger(c), &c.world.trace()));
  // The dialog sits in a box with two owners, made.objects and the detach callback. std::function
  // needs copyable captures, so the callback could not hold a unique_ptr directly. Sharing the box
  // also lets detach destroy the dialog early with reset() while the empty box lives on.
  auto dialog = std::make_shared<std::unique_ptr<PermissionDialog>>(
      std::make_unique<PermissionDialog>(c.gate));
  made.objects.push_back(dialog);
  // The prompt holds the bare dialog pointer and not the shared box, so it must be cleared before
  // the dialog is destroyed.
  permissions->SetPrompt([dialog = dialog->get()](const std::string& name, auto answer) {
    dialog->Ask(name, std::move(answer));
  });
  // The dialog's answers come from the gate: it goes first, and nothing may ask it afterwards.
  made.detach = [permissions, dialog, world = &c.world] {
    // The prompt goes first because it points at the dialog; only then can the dialog be reset
    // without leaving the service a dangling pointer.
    permissions->SetPrompt({});
    dialog->reset();
    // The gate belongs to the context and is not destroyed here; providing null withdraws it, so
    // later lookups no longer find it.
    world->services().Provide<device::GrownUpCheck>(nullptr);
  };
  c.world.AddTicker(permissions);
  c.world.services().Provide<device::PermissionService>(permissions);
  // Whoever may answer permissions also opens the settings page, where they are asked again.
  c.world.services().Provide<device::GrownUpCheck>(&c.gate);
  return "";
}

std::string SimulatedPermissions(ServiceContext& c, MadeService& made) {
  auto* permissions =
      made.Keep(std::make_unique<device::SimulatedPermissionService>(&c.world.trace()));
  c.world.AddTicker(permissions);
  c.world.services().Provide<device::PermissionService>(permissions);
  made.commands.emplace_back("permission", [permissions](const Command& command) {
    // The parsed answer is dereferenced without a test, so the second argument must already be a
    // word that ParsePermissionAnswer accepts.
    permissions->SetAnswer(command.args[0], *device::ParsePermissionAnswer(command.args[1]));
    return StepResult::Pass();
  });
  return "";
}

// --- opening links ---------------------------------------------------------------------------

// Puts the grown-up gate in front of the URL opener, or takes it away.
void GateUrls(device::UrlOpener& urls, GrownUpGate* gate) {
  // A null gate installs an empty function, which is how the hook is taken away again.
  if (!gate) {
    urls.SetGate({});
    return;
  }
  // The opener passes the opening itself as a callback, and the gate receives it along with the
  // address. The link therefore opens when the gate runs `open`, not when the app asks for it. The
  // hook keeps a raw gate pointer, so the factories below clear it at detach.
  urls.SetGate([gate](const std::string& url, std::function<void()> open) {
    gate->Ask(url, std::move(open));
  });
}

// A link leaves the window only past a grown-up: children tap everything.
std::string DesktopUrls(ServiceContext& c, MadeService& made) {
  auto* urls = made.Keep(std::make_unique<device::DesktopUrlOpener>(&c.world.trace(), Logger(c)));
  c.world.services().Provide<device::UrlOpener>(urls);
  GateUrls(*urls, &c.gate);
  made.detach = [urls] { urls->SetGate({}); };
  return "";
}

// The simulated opener lets every link through unless a scenario asks for the gate.
std::string SimulatedUrls(ServiceContext& c, MadeService& made) {
  auto* urls = made.Keep(std::make_unique<device::SimulatedUrlOpener>(&c.world.trace(), Logger(c)));
  c.world.services().Provide<device::UrlOpener>(urls);
  // Set even though no gate is installed yet: a `url gate` command may add one at any point in the
  // run, and the hook must not outlast the gate.
  made.detach = [urls] { urls->SetGate({}); };
  made.commands.emplace_back("url", [urls, gate = &c.gate](const Command& command) {
    // Only the word `gate` installs the gate; any other argument removes it.
    GateUrls(*urls, command.args[0] == "gate" ? gate : nullptr);
    return StepResult::Pass();
  });
  return "";
}

// --- sound -----------------------------------------------------------------------------------

std::string MakeAudio(ServiceContext& c, MadeService& made) {
  c.audio = made.Keep(std::make_unique<audio::AudioSystem>(c.world));
  // Kept objects otherwise last as long as the services. The audio system is built on the world,
  // so it is dropped at detach, before the world goes.
  made.goesAtDetach = true;
  return "";
}

// The sound card takes over from the null device once the first frame is up: finding one can
// take a tenth of a second (SDL tries its sound servers, then ALSA). Until then sounds play on
// the null device, silently; without a card they go on doing so.
std::string DesktopAudio(ServiceContext& c, MadeService& made) {
  // Tested before anything is made, so a refusal leaves both c.audio and `made` untouched.
  if (!c.options.audioOut.empty())
    return "--audio-out: only a headless run (or --sim audio) can record its sound";
  MakeAudio(c, made);
  c.audio->nullDevice()->SetStreams(audio::Mixer::Streams::kNeverWait);
  // Captures the two pointers and not the context, because the callback runs long after this
  // factory has returned.
  made.firstFrame = [audio = c.audio, log = &c.log] {
    std::string error;
    if (auto device = audio::SdlOutputDevice::Open(audio->mixer(), error)) {
      audio->SetDevice(std::move(device));
    } else {
      // A missing card is logged and not reported as an error: firstFrame returns nothing, and the
      // null device simply stays in place.
      log->Write("no sound card (" + error + "): playing silently");
    }
  };
  return "";
}

std::string SimulatedAudio(ServiceContext& c, MadeService& made) {
  MakeAudio(c, made);
  if (c.options.audioOut.empty()) return "";
  std::string error;
  // Recording starts while the service is being made, before any frame, so the file covers the run
  // from its beginning. A file that cannot be opened stops the run here with a reason.
  if (!c.audio->nullDevice()->RecordTo(c.options.audioOut, audio::WavEncoding::Pcm16, error))
    return "--audio-out: " + error;
  // Set only when a recording was started. FinishRecording can still fail at the end, and its
  // reason then becomes the result of the close step.
  made.close = [audio = c.audio] {
    std::string why;
    return audio->nullDevice()->FinishRecording(why) ? std::string() : "--audio-out: " + why;
  };
  return "";
}

// --- connectivity ----------------------------------------------------------------------------

std::string ProvideChecker(ServiceContext& c, MadeService& made,
                           std::unique_ptr<net::ConnectivityChecker> checker) {
  made.goesAtDetach = true;
  // The probe address is pinned before the checker is registered, so nobody can look up a checker
  // that lacks it.
  if (!c.options.probeUrl.empty()) checker->PinHttpProbe204(c.options.probeUrl);
  c.world.services().Provide<net::ConnectivityChecker>(made.Keep(std::move(checker)));
  return "";
}

// Validates only: the parsed result is discarded and ProvideChecker later passes on the original
// string. An empty option is accepted and means no pinned probe. Both net factories call this
// first, so a bad address is refused alike in either variant.
std::string CheckProbeUrl(const Options& options) {
  std::string error;
  if (!options.probeUrl.empty() && !net::ProbeUrl::Parse(options.probeUrl, &error))
    return "--probe-url: " + error;
  return "";
}

std::string DesktopNet(ServiceContext& c, MadeService& made) {
  if (auto error = CheckProbeUrl(c.options); !error.empty()) return error;
  return ProvideChecker(c, made, std::make_unique<net::DesktopConnectivityChecker>(c.world));
}

std::string SimulatedNet(ServiceContext& c, MadeService& made) {
  if (auto error = CheckProbeUrl(c.options); !error.empty()) return error;
  auto checker = std::make_unique<net::SimulatedConnectivityChecker>(c.world);
  // The raw pointer must be taken before the unique_ptr is moved in the return below. Moving it
  // hands over ownership but leaves the object at the same address, so the handler's pointer stays
  // good.
  made.commands.emplace_back("net", [checker = checker.get()](const Command& command) {
    checker->SetScript(*net::ParseNetScript(command.args[0]));
    return StepResult::Pass();
  });
  return ProvideChecker(c, made, std::move(checker));
}

// --- ad networks -----------------------------------------------------------------------------

// The ad services answer their own commands (`ads`, `ad ...`) when they follow the script.
std::string MakeAds(ServiceContext& c, MadeService& made, AdServices::Backend backend,
                    unsigned seed) {
  auto* ads = made.Keep(std::make_unique<AdServices>(c.world, backend, seed));
  // These handlers go straight into the runner's host, unlike those the other factories here leave
  // in made.commands.
  ads->AddHandlers(c.host);
  made.detach = [ads] { ads->Detach(); };
  return "";
}

// The desktop has none of the networks' SDKs: they fill nothing and the house ad serves.
// --test-ads shows their test ads instead, which fill differently each run.
std::string DesktopAds(ServiceContext& c, MadeService& made) {
  if (c.options.testAds)
    return MakeAds(c, made, AdServices::Backend::TestAds, std::random_device{}());
  for (const char* network : {"admob", "videoads", "startapp"})
    c.log.Write(std::string(network) + ": no SDK on this platform, no ads");
  return MakeAds(c, made, AdServices::Backend::NoSdk, 0);
}

// The seed comes from the options, so a run can be repeated with the same one, while test ads draw
// a fresh random seed.
std::string SimulatedAds(ServiceContext& c, MadeService& made) {
  return MakeAds(c, made, AdServices::Backend::Simulated, static_cast<unsigned>(c.options.seed));
}

// --- video -----------------------------------------------------------------------------------

std::string DesktopVideo(ServiceContext& c, MadeService& made) {
  video::DesktopVideoBackend::Settings settings;
  settings.assets = c.options.assets;
  // c.audio is dereferenced here, so the audio kind must have been made already; kKinds lists it
  // earlier.
  c.world.services().Provide<video::VideoBackend>(made.Keep(
      std::make_unique<video::DesktopVideoBackend>(&c.audio->mixer(), std::move(settings))));
  return "";
}

std::string SimulatedVideo(ServiceContext& c, MadeService& made) {
  auto* videos = made.Keep(std::make_unique<video::SimulatedVideoBackend>());
  c.world.services().Provide<video::VideoBackend>(videos);
  made.commands.emplace_back("video", [videos](const Command& command) {
    using Moment = video::SimulatedVideoBackend::Moment;
    const std::string& m = command.args[0];
    // Any word other than `started` or `paused` is reported as Finished.
    videos->Report(m == "started"  ? Moment::Started
                   : m == "paused" ? Moment::Paused
                                   : Moment::Finished);
    return StepResult::Pass();
  });
  return "";
}

// --- the camera ------------------------------------------------------------------------------

void ProvideCamera(ServiceContext& c, MadeService& made, capture::CameraService* camera) {
  c.world.AddTicker(camera);
  c.world.services().Provide<capture::CameraService>(camera);
  // The camera object is not dropped at detach, so the world must stop ticking it instead. The
  // world is captured by pointer because `c` is only a parameter.
  made.detach = [world = &c.world, camera] { world->RemoveTicker(camera); };
}

std::string DesktopCamera(ServiceContext& c, MadeService& made) {
  ProvideCamera(c, made,
                made.Keep(std::make_unique<capture::FfmpegCameraService>(
                    c.log.AsLogger(), c.world.queue().poster())));
  return "";
}

std::string SimulatedCamera(ServiceContext& c, MadeService& made) {
  auto* camera = made.Keep(std::make_unique<capture::SimulatedCameraService>(&c.world.trace()));
  // The window shows the app on a machine without a camera; a scenario adds its own.
  if (!c.options.headless) camera->AddDevice({"Simulated Camera", false}, {640, 480});
  ProvideCamera(c, made, camera);
  made.commands.emplace_back("camera", [camera](const Command& command) {
    capture::CameraDevice device;
    capture::SimulatedCameraMode mode;
    std::string error;
    // On a parse failure no device is added and the parser's reason ends the run as a broken
    // command.
    if (!capture::ParseCameraCommand(command.args, device, mode, error))
      return StepResult::Break(error);
    camera->AddDevice(std::move(device), mode);
    return StepResult::Pass();
  });
  return "";
}

// --- the gallery -----------------------------------------------------------------------------

device::GallerySaver* ProvideGallery(ServiceContext& c, MadeService& made,
                                     std::unique_ptr<device::GalleryStore> store) {
  auto* gallery = made.Keep(std::make_unique<device::GallerySaver>(c.world, std::move(store)));
  // No interface is named, so the saver is registered under its own type. Both variants use the
  // same GallerySaver and differ only in the store it is given.
  c.world.services().Provide(gallery);
  return gallery;
}

std::string DesktopGallery(ServiceContext& c, MadeService& made) {
  ProvideGallery(c, made,
                 std::make_unique<device::FolderGalleryStore>(
                     device::FolderGalleryStore::UserPicturesFolder()));
  return "";
}

// In the data folder when the run has one, else in memory.
std::string SimulatedGallery(ServiceContext& c, MadeService& made) {
  std::unique_ptr<device::GalleryStore> store;
  if (!c.options.dataDir.empty())
    store = std::make_unique<device::FolderGalleryStore>(std::filesystem::path(c.options.dataDir) /
                                                         "Pictures");
  else
    store = std::make_unique<device::MemoryGalleryStore>();
  auto* gallery = ProvideGallery(c, made, std::move(store));
  made.commands.emplace_back("gallery", [gallery](const Command& command) {
    // `fail` makes saving fail from here on; any other word turns that off, so one scenario can
    // cover both the failure and the recovery.
    gallery->SetFailing(command.args[0] == "fail");
    return StepResult::Pass();
  });
  return "";
}

// --- the microphone --------------------------------------------------------------------------

std::string DesktopMicrophone(ServiceContext& c, MadeService& made) {
  c.world.services().Provide<speech::Microphone>(
      made.Keep(std::make_unique<speech::SdlMicrophone>()));
  return "";
}

// It outlives the scene objects (the speech repeater stops it when it goes); `speech` plays
// the repeater's events as a child's talking would raise them.
std::string SimulatedMicrophone(ServiceContext& c, MadeService& made) {
  auto* mic = made.Keep(std::make_unique<speech::SimulatedMicrophone>());
  c.world.AddTicker(mic);
  c.world.services().Provide<speech::Microphone>(mic);
  made.detach = [world = &c.world, mic] { world->RemoveTicker(mic); };
  made.commands.emplace_back("mic", [mic](const Command& command) {
    std::string error;
    auto samples = speech::SimulatedMicrophone::LoadFile(command.args[0], error);
    // Success is judged by the error text alone; the samples are not examined before they are
    // played.
    if (!error.empty()) return StepResult::Break("mic: " + error);
    mic->Play(std::move(samples));
    return StepResult::Pass();
  });
  made.commands.emplace_back("speech", [](const Command& command) {
    // Looked up on each command and not captured once, because the repeater belongs to a scene and
    // may not exist when the services are made or after a scene change.
    auto* repeater = speech::SpeechRepeater::Instance();
    if (!repeater) return StepResult::Break("speech: no speech repeater in this scene");
    const std::string& what = command.args[0];
    if (what == "begin") {
      repeater->RaiseBeginTalking();
    } else if (what == "end") {
      // A short recording of a quiet room, as if the child had said something brief.
      auto clip = std::make_shared<audio::Clip>();
      clip->name = "recording";
      // Half a second of silence, counted over all channels. At 44100 Hz in stereo, for example,
      // it would be 22050 * 2 = 44100 zeros. Halving the rate before multiplying keeps whole
      // frames even for an odd rate: 11025 / 2 * 2 gives 5512 frames, 11024 samples.
      clip->samples.assign(audio::kSampleRate / 2 * audio::kChannels, 0.0f);
      repeater->RaiseEndTalking(std::move(clip));
    } else {
      // Any word other than `begin` or `end` lands here and raises the end of playback.
      repeater->RaiseEndOfPlayback();
    }
    return StepResult::Pass();
  });
  return "";
}

// Kinds are made from top to bottom, so a new one belongs below everything it uses: video needs
// the mixer of audio. Going in reverse order, a kind is gone before those it was built on.
constexpr ServiceKind kKinds[] = {
    {"clock", SystemClock, SimulatedClock},
    {"battery", SystemBattery, SimulatedBattery},
    {"permission", DesktopPermissions, SimulatedPermissions},
    {"url", DesktopUrls, SimulatedUrls},
    {"audio", DesktopAudio, SimulatedAudio},
    {"net", DesktopNet, SimulatedNet},
    {"ads", DesktopAds, SimulatedAds},
    {"video", DesktopVideo, SimulatedVideo},
    {"camera", DesktopCamera, SimulatedCamera},
    {"gallery", DesktopGallery, SimulatedGallery},
    {"mic", DesktopMicrophone, SimulatedMicrophone},
    {"playtime", DesktopPlayTime, SimulatedPlayTime},
};

}  // namespace

// The span views a constant with static storage, so callers may keep it for the whole run.
std::span<const ServiceKind> ServiceKinds() {
  return kKinds;
}

}  // namespace app
