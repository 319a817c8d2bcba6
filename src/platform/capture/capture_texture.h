// The live picture of one camera as a texture: play and stop, the size of the newest delivered
// frame (16 x 16 until the first one arrives), how the camera is turned and whether it
// delivers upside down, and a copy of the pixels in the texture convention.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/texture.h"

namespace capture {

class CaptureTexture : public ui::Texture {
 public:
  // What width() and height() read before a camera has delivered its first frame.
  static constexpr int kPlaceholderSize = 16;

  CaptureTexture(std::string deviceName, int requestedWidth, int requestedHeight, int fps)
      : deviceName_(std::move(deviceName)),
        requestedWidth_(requestedWidth),
        requestedHeight_(requestedHeight),
        requestedFps_(fps) {}

  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool isPlaying() const = 0;
  // Degrees clockwise the picture must turn to stand upright.
  virtual int videoRotationAngle() const { return 0; }
  virtual bool videoVerticallyMirrored() const { return false; }

  const std::string& deviceName() const { return deviceName_; }
  int requestedWidth() const { return requestedWidth_; }
  int requestedHeight() const { return requestedHeight_; }
  int requestedFps() const { return requestedFps_; }

  // Every pixel of the newest frame, bottom row first (width() * height() values).
  std::vector<ui::Color32> GetPixels32() const;

 private:
  std::string deviceName_;
  int requestedWidth_;
  int requestedHeight_;
  int requestedFps_;
};

}  // namespace capture
