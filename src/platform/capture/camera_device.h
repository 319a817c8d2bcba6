// One camera as the platform lists it: the name a capture is made for, and whether it faces the
// user (the only thing the facing is used for is mirroring the picture).
#pragma once

#include <string>

namespace capture {

struct CameraDevice {
  std::string name;
  bool isFrontFacing = false;

  friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

}  // namespace capture
