// The camera screen, and the controller's camera operation forwarding to it.
#include "camera/camera_screen.h"

#include "ads/ad_manager.h"
#include "camera/device_camera_controller.h"
#include "platform/engine/game_object.h"
#include "shell/main_menu_controller.h"

namespace {
constexpr float kOpenSeconds = 1;
constexpr float kCloseSeconds = 0.1f;
}  // namespace

CameraScreen& MainMenuController::Camera() {
  if (!camera_) camera_ = shell::MakeScreen<CameraScreen>(kit_);
  return *camera_;
}

void MainMenuController::ShowWebCam(bool show) {
  Camera().ShowWebCam(show);
}

void CameraScreen::ShowWebCam(bool show) {
  shell::Click();
  // Opening and closing both start from no keys, so the handlers added below do not pile up from
  // one opening to the next.
  kit_.ClearKeys();
  if (!show) {
    CloseWebCam();
    return;
  }
  kit_.AddKey(shell::Key::Left, [] { shell::Click(); });
  kit_.AddKey(shell::Key::Left, [this] { ShowWebCam(false); });
  kit_.AddKey(shell::Key::Right, [] { shell::Click(); });
  kit_.AddKey(shell::Key::Right, [this] {
    if (cameraController) cameraController->SwitchCamera();
  });
  auto* ads = AdManager::Instance();
  if (!ads) {
    // A phone without advertising has no ad to wait for.
    ShowWebCam();
    return;
  }
  // A listener left from an earlier opening would open the screen a second time at this ad's
  // close. The new one is added before the ad is shown, so that its close cannot be missed.
  ads->AdCloseEvent.RemoveAllListeners();
  ads->AdCloseEvent.AddListener(kit_.WhileAlive([this] { ShowWebCam(); }));
  ads->ShowInterstitialAd();
}

void CameraScreen::ShowWebCam() {
  kit_.LeaveAppsGrid(kOpenSeconds);
  kit_.Start(kit_.IenumActivObj(true, kOpenSeconds, webcam));
  // The argument means "off", so false resumes the capture. Before the camera is set up there is
  // nothing to resume, and InitializedCamera starts it later.
  if (cameraController) cameraController->SwitchOnOffCamera(false);
}

void CameraScreen::CloseWebCam() {
  kit_.SetObjectActive(kit_.Apps(), true);
  shell::Effect();
  kit_.PlayRipple();
  kit_.Start(kit_.IenumActivObj(false, kCloseSeconds, webcam));
  if (cameraController) cameraController->SwitchOnOffCamera(true);
}
