// The platform's cameras: the device list and capture textures made for a device name. The
// service advances its captures once a frame (the newest frame becomes visible then).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/capture/camera_device.h"
#include "platform/capture/capture_texture.h"
#include "platform/engine/ticker.h"

namespace capture {

class CameraService : public engine::Ticker {
 public:
  ~CameraService() override = default;

  virtual std::vector<CameraDevice> devices() const = 0;
  // A capture for the device of that name, asking for a size and frame rate (the camera takes
  // its nearest mode). A name that is not in the list gives a capture that never delivers.
  virtual std::shared_ptr<CaptureTexture> MakeCapture(std::string_view deviceName, int width,
                                                      int height, int fps) = 0;
};

}  // namespace capture
