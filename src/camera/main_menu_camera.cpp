// The camera screen: opened from the apps grid once the interstitial has been closed; the left
// key closes it, the right key switches camera, the shutter button is the camera's own.
#include "ads/ad_manager.h"
#include "camera/device_camera_controller.h"
#include "platform/engine/game_object.h"
#include "platform/ui/particle_effect.h"
#include "shell/main_menu_controller.h"

namespace {
constexpr float kOpenSeconds = 1;
constexpr float kCloseSeconds = 0.1f;
}  // namespace

void MainMenuController::ShowWebCam(bool show) {
  Click();
  ClearKeys();
  if (!show) {
    CloseWebCam();
    return;
  }
  AddKey(leftButton, [](MainMenuController&) { Click(); });
  AddKey(leftButton, [](MainMenuController& c) { c.ShowWebCam(false); });
  AddKey(rightButton, [](MainMenuController&) { Click(); });
  AddKey(rightButton, [](MainMenuController& c) {
    if (c.cameraController) c.cameraController->SwitchCamera();
  });
  auto* ads = AdManager::Instance();
  if (!ads) {
    // A phone without advertising has no ad to wait for.
    ShowWebCam();
    return;
  }
  ads->AdCloseEvent.RemoveAllListeners();
  engine::Handle<MainMenuController> self(this);
  ads->AdCloseEvent.AddListener([self] {
    if (auto* c = self.Get()) c->ShowWebCam();
  });
  ads->ShowInterstitialAd();
}

void MainMenuController::ShowWebCam() {
  LeaveAppsGrid(kOpenSeconds);
  StartRoutine(IenumActivObj(true, kOpenSeconds, webcam));
  if (cameraController) cameraController->SwitchOnOffCamera(false);
}

void MainMenuController::CloseWebCam() {
  SetObjectActive(apps, true);
  Effect();
  if (rippleFx) rippleFx->Play();
  StartRoutine(IenumActivObj(false, kCloseSeconds, webcam));
  if (cameraController) cameraController->SwitchOnOffCamera(true);
}
