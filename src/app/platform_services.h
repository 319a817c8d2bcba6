// The platform services one run uses, desktop or simulated per kind, put into the world's
// services; each simulated one also answers its scenario commands.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "app/scenario_runner.h"

namespace engine {
class World;
}
namespace audio {
class AudioSystem;
}
namespace device {
class Battery;
class Culture;
class GallerySaver;
class DeviceClock;
class DeviceLog;
class PermissionService;
class Preferences;
class Random;
class SecureKeyStore;
class UrlOpener;
}  // namespace device

namespace net {
class ConnectivityChecker;
}
namespace speech {
class Microphone;
}
namespace video {
class VideoBackend;
}
namespace capture {
class CameraService;
}

namespace app {

class AdServices;
class GrownUpGate;
class PermissionDialog;

class PlatformServices {
 public:
  PlatformServices(engine::World& world, const Options& options, RunnerHost& host);
  ~PlatformServices();

  // Opens what needs opening (the data folder, the sound's mixer). Empty, or the one-line reason.
  std::string Open();
  // The desktop's sound card, opened once the first frame is up: finding one can take a tenth
  // of a second (SDL tries its sound servers, then ALSA). Until then sounds play on the null
  // device, silently; without a card they go on doing so. Once; nothing when sound is simulated.
  void OpenSoundCard();
  // At the end of a run: finishes what must be written (the --audio-out file).
  std::string Close();
  // Before the world goes: what hooks into the world's frame (sound, connectivity) unhooks.
  void Detach();

  // Headless runs simulate every kind; the window those named by --sim.
  bool Simulated(const std::string& kind) const;

 private:
  std::string OpenAudio();
  std::string OpenDevice();
  std::string OpenNet();
  void OpenCamera();
  void OpenGallery();
  void OpenAds();
  void OpenVideo();
  void OpenMicrophone();
  std::string SetCulture(const std::string& name);
  void AddHandlers();
  // Puts the grown-up gate in front of the URL opener, or takes it away.
  void GateUrls(bool on);

  engine::World& world_;
  const Options& options_;
  RunnerHost& host_;
  std::unique_ptr<device::DeviceLog> log_;
  std::unique_ptr<audio::AudioSystem> audio_;
  bool soundCardTried_ = false;
  std::unique_ptr<net::ConnectivityChecker> checker_;
  std::unique_ptr<device::Preferences> preferences_;
  std::unique_ptr<device::SecureKeyStore> keys_;
  std::unique_ptr<device::Culture> culture_;
  std::unique_ptr<device::DeviceClock> clock_;
  std::unique_ptr<device::Battery> battery_;
  std::unique_ptr<device::PermissionService> permissions_;
  std::unique_ptr<PermissionDialog> permissionDialog_;
  std::unique_ptr<device::Random> random_;
  std::unique_ptr<device::UrlOpener> urls_;
  std::unique_ptr<GrownUpGate> gate_;
  std::unique_ptr<AdServices> ads_;
  std::unique_ptr<video::VideoBackend> video_;
  std::unique_ptr<capture::CameraService> camera_;
  std::unique_ptr<device::GallerySaver> gallery_;
  // Outlives the scene objects (the speech repeater stops it when it goes).
  std::unique_ptr<speech::Microphone> microphone_;
};

}  // namespace app
