// The camera half of DeviceCameraController: permission, set-up, switching, on and off, and the
// per-frame picture correction.
#include "camera/device_camera_controller.h"

#include <algorithm>

#include "platform/capture/camera_service.h"
#include "platform/device/device_log.h"
#include "platform/device/permission_service.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "shell/main_menu_controller.h"
#include "shell/permission_wait.h"
#include "shell/sound_manager.h"

namespace {

constexpr const char* kCameraPermission = "android.permission.CAMERA";
constexpr int kFramesPerSecond = 30;
constexpr double kRefusedCloseSeconds = 1;

void Click() {
  if (auto* sound = SoundManager::Play()) sound->Click();
}

}  // namespace

void DeviceCameraController::Log(const std::string& line) {
  if (auto* log = world().services().Find<device::DeviceLog>()) log->Write(line);
}

void DeviceCameraController::OnStart() {
  StartRoutine(IenumCheckPermisson());
}

// Sets the cameras up only after a grant. Until then there is no active capture, which is why the
// methods below check for one before they touch it.
engine::Routine DeviceCameraController::IenumCheckPermisson() {
  // Without a permission service there is no one to ask, and the screen is left as it is.
  if (!world().services().Find<device::PermissionService>()) co_return;
  // A refusal closes the screen a second later, unless the child has closed it (or chosen
  // anything else) by then.
  auto* menu = MainMenuController::Instance();
  // Taken before the question is put, so that a choice made while the answer is awaited counts as
  // well as one made in the second after a refusal.
  const engine::ClaimTicket intent = menu ? menu->Kit().TakeIntent() : engine::ClaimTicket();
  device::PermissionAnswer result = device::PermissionAnswer::Denied;
  co_await shell::AwaitPermission(world(), kCameraPermission, &result);
  if (result == device::PermissionAnswer::Granted) {
    InitializedCamera();
    co_return;
  }
  co_await engine::Seconds(kRefusedCloseSeconds);
  // Looked up again, because the menu seen before the waits may be gone by now.
  menu = MainMenuController::Instance();
  if (menu && intent.Holds()) menu->ShowWebCam(false);
}

void DeviceCameraController::InitializedCamera() {
  auto* cameras = world().services().Find<capture::CameraService>();
  std::vector<capture::CameraDevice> devices;
  if (cameras) devices = cameras->devices();
  // Without a camera service the list stays empty and ends here too, so `cameras` is not null
  // below.
  if (devices.empty()) {
    Log("No devices cameras found");
    if (noCameraSign) noCameraSign->SetActive(true);
    return;
  }
  // With a single camera, front and back are the same device, and each still gets a capture of its
  // own.
  frontCameraDevice = devices.back();
  backCameraDevice = devices.front();
  // The screen this app shows is its canvas, whatever the window's size.
  int width = static_cast<int>(ui::kCanvasWidth), height = static_cast<int>(ui::kCanvasHeight);
  frontCameraTexture =
      cameras->MakeCapture(frontCameraDevice.name, width, height, kFramesPerSecond);
  backCameraTexture = cameras->MakeCapture(backCameraDevice.name, width, height, kFramesPerSecond);
  frontCameraTexture->filterMode = ui::FilterMode::Trilinear;
  backCameraTexture->filterMode = ui::FilterMode::Trilinear;
  // The back camera is the one shown first; this call also starts it.
  SetActiveCamera(backCameraTexture);
}

void DeviceCameraController::SetActiveCamera(CaptureRef cameraToUse) {
  if (!cameraToUse) return;
  // The old capture is still held as the front or back one, so replacing the pointer alone would
  // leave it running.
  if (activeCameraTexture) activeCameraTexture->Stop();
  activeCameraTexture = std::move(cameraToUse);
  // Cleared first, so that a capture whose name is no longer listed does not keep the previous
  // camera's facing, which OnFrame uses to mirror the picture.
  activeCameraDevice = {};
  if (auto* cameras = world().services().Find<capture::CameraService>()) {
    for (auto& device : cameras->devices()) {
      if (device.name == activeCameraTexture->deviceName()) {
        activeCameraDevice = device;
        break;
      }
    }
  }
  if (image) {
    image->texture = activeCameraTexture;
    image->material.mainTexture = activeCameraTexture;
  }
  activeCameraTexture->Play();
}

void DeviceCameraController::SwitchCamera() {
  // After a photo the capture is stopped and the shot stays on screen, so the switch key does
  // nothing until the capture plays again.
  if (!activeCameraTexture || !activeCameraTexture->isPlaying()) return;
  Click();
  // The two captures are compared by pointer, not by device name, so the switch works even when
  // both come from one device.
  SetActiveCamera(activeCameraTexture == frontCameraTexture ? backCameraTexture
                                                            : frontCameraTexture);
}

void DeviceCameraController::SwitchOnOffCamera(bool off) {
  Click();
  if (off) {
    // A screen closed mid-flight would otherwise come back with the last shot in its corner.
    for (ui::PanelAnimator* feedback : {shutterFlash, photoFly}) {
      if (feedback) feedback->gameObject().SetActive(false);
    }
  }
  // Nothing is active before the permission is granted or on a phone with no camera; the click and
  // the hiding above still happen.
  if (!activeCameraTexture) return;
  if (off)
    activeCameraTexture->Stop();
  else
    ResetCamera();
}

// Brings the live picture back after a photo, which put the frozen shot into the image. The
// capture itself was only stopped, so it is played again rather than made anew.
void DeviceCameraController::ResetCamera() {
  if (!activeCameraTexture) return;
  if (image) image->texture = activeCameraTexture;
  activeCameraTexture->Play();
}

void DeviceCameraController::OnFrame() {
  if (!activeCameraTexture || !activeCameraTexture->isPlaying()) return;
  // The size reported before the first real frame would give a wrong fit, so the corrections of
  // the last good frame stay until then.
  if (activeCameraTexture->width() < kMinimumFrameWidth) {
    Log("Still waiting another frame for correct info...");
    return;
  }
  // The picture is turned against the reported angle: 90 gives a z of -90.
  rotationVector.z = -static_cast<float>(activeCameraTexture->videoRotationAngle());
  if (image) {
    if (auto* rect = image->gameObject().GetComponent<ui::RectTransform>())
      rect->localEulerAngles = rotationVector;
  }
  // The integer quotient is what the picture is fitted with: 1280 x 720 gives 1.5, not 1.78.
  int height = std::max(1, activeCameraTexture->height());
  // A picture taller than it is wide gives 0, so 720 x 1280 is fitted with 0.5.
  int ratio = activeCameraTexture->width() / height;
  if (imageFitter) imageFitter->SetRatio(static_cast<float>(ratio) + 0.5f);
  if (image)
    image->uvRect = activeCameraTexture->videoVerticallyMirrored() ? fixedRect : defaultRect;
  if (imageParent) {
    // A front camera is shown as in a mirror, by an x scale of -1. The parent is scaled, apart
    // from the rotation and the flip, which are set on the image.
    const ui::Vec3& scale = activeCameraDevice.isFrontFacing ? fixedScale : defaultScale;
    imageParent->scale = {scale.x, scale.y};
  }
}
