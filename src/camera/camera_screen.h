// The camera screen of the phone: opened from the apps grid once the interstitial has been
// closed; the left key closes it, the right key switches camera, the shutter is the camera's own.
#pragma once

#include "shell/screen_kit.h"

namespace engine {
class GameObject;
}
class DeviceCameraController;

class CameraScreen {
 public:
  explicit CameraScreen(shell::ScreenKit& kit) : kit_(kit) {}

  // ---- fields, set in the scene as the controller's ----
  engine::GameObject* webcam = nullptr;
  DeviceCameraController* cameraController = nullptr;

  // Opening waits for the interstitial's close; closing shows the grid again at once.
  void ShowWebCam(bool show);

 private:
  void ShowWebCam();
  void CloseWebCam();

  shell::ScreenKit& kit_;
};
