// The cameras of headless runs and tests: devices added by the scenario's `camera` command,
// each delivering the moving test picture at its own size from the second frame after it is
// told to play. Every play and stop is traced as "camera DEVICE play|stop".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/capture/camera_service.h"

namespace engine {
class Trace;
}

namespace capture {

struct SimulatedCameraMode {
  int width = 640;
  int height = 480;
  int rotation = 0;
  bool verticallyMirrored = false;
};

class SimulatedCameraService final : public CameraService {
 public:
  explicit SimulatedCameraService(engine::Trace* trace = nullptr) : trace_(trace) {}

  // Joins the end of the device list.
  void AddDevice(CameraDevice device, SimulatedCameraMode mode = {});

  std::vector<CameraDevice> devices() const override;
  std::shared_ptr<CaptureTexture> MakeCapture(std::string_view deviceName, int width, int height,
                                              int fps) override;
  void Tick(const engine::Time& time) override;
  // Each frame a camera is open brings it its next picture.
  double NextTickIn(const engine::Time&) const override;

 private:
  class Capture;
  struct Entry {
    CameraDevice device;
    SimulatedCameraMode mode;
  };
  engine::Trace* trace_;
  std::vector<Entry> devices_;
  std::vector<std::weak_ptr<Capture>> captures_;
};

// `camera NAME [front] [WxH] [rotation=DEG] [mirrored]` as a device and its mode; false with
// the reason for words it does not know.
bool ParseCameraCommand(const std::vector<std::string>& words, CameraDevice& device,
                        SimulatedCameraMode& mode, std::string& error);

}  // namespace capture
