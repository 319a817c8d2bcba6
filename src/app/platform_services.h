// The platform services one run uses, desktop or simulated per kind, put into the world's
// services; each simulated one also answers its scenario commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/scenario_runner.h"

namespace engine {
class World;
}
namespace device {
class Culture;
class DeviceLog;
class Preferences;
class Random;
class SecureKeyStore;
}  // namespace device
namespace render {
class FontSet;
}

namespace app {

class GrownUpGate;
struct MadeService;
struct ServiceContext;

class PlatformServices {
 public:
  PlatformServices(engine::World& world, const Options& options, RunnerHost& host);
  ~PlatformServices();

  // Opens what needs opening (the data folder, the sound's mixer), then every kind in the
  // order of the kinds' table. Empty, or the one-line reason.
  std::string Open();
  // What waits for the first frame to be up (the desktop's sound card). Once.
  void OpenSoundCard();
  // At the end of a run: finishes what must be written (the --audio-out file).
  std::string Close();
  // Before the world goes: what hooks into the world's frame (sound, connectivity) unhooks,
  // the kinds in reverse order.
  void Detach();

  // Headless runs simulate every kind; the window those named by --sim.
  bool Simulated(const std::string& kind) const;

 private:
  std::string OpenDevice();
  // The culture whose dates and times the installed fonts draw: `name`, else en-US (logged).
  std::string SetCulture(const std::string& name);
  void AddHandlers();

  engine::World& world_;
  const Options& options_;
  RunnerHost& host_;
  // Made before every kind, with one implementation each.
  std::unique_ptr<device::DeviceLog> log_;
  std::unique_ptr<device::Preferences> preferences_;
  std::unique_ptr<device::SecureKeyStore> keys_;
  std::unique_ptr<device::Culture> culture_;
  std::unique_ptr<render::FontSet> fonts_;
  std::unique_ptr<device::Random> random_;
  std::unique_ptr<GrownUpGate> gate_;
  std::unique_ptr<ServiceContext> context_;
  // The kinds' backends, in the order made; they go in reverse.
  std::vector<std::unique_ptr<MadeService>> made_;
  bool firstFrameDone_ = false;
};

}  // namespace app
