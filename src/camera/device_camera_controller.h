// The camera app's core: asks for the camera permission, takes the first listed camera as the
// back one and the last as the front one, shows the active capture in a raw image corrected
// each frame (rotation, aspect, flips), switches cameras, stops and resumes capture, and takes
// photos stamped with a watermark into the gallery (the photo half is in
// device_camera_photo.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/capture/camera_device.h"
#include "platform/capture/capture_texture.h"
#include "platform/capture/rgba32_texture.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/ui/geometry.h"

namespace engine {
class GameObject;
}
namespace ui {
class PanelAnimator;
class RatioFitter;
class RawImage;
class RectTransform;
}  // namespace ui

namespace scenes {
class Registry;
// Declared again here for the friend declaration below.
void RegisterCameraTypes(Registry& registry);  // NOLINT(readability-redundant-declaration)
}  // namespace scenes

class DeviceCameraController : public engine::Component {
  // Checks read the private state through the registry.
  friend void scenes::RegisterCameraTypes(scenes::Registry& registry);

 public:
  using CaptureRef = std::shared_ptr<capture::CaptureTexture>;
  using TextureRef = std::shared_ptr<const capture::Rgba32Texture>;

  // Below this width a capture has not delivered a real frame yet.
  static constexpr int kMinimumFrameWidth = 100;

  // ---- fields, in declared order; the first eight come from the scene ----
  ui::RawImage* image = nullptr;
  ui::RectTransform* imageParent = nullptr;
  ui::RatioFitter* imageFitter = nullptr;
  TextureRef watermarkTexture;
  // Shown instead of the dark viewfinder when the phone has no camera at all.
  engine::GameObject* noCameraSign = nullptr;
  // A photo's feedback: a white flash at the shutter, and a small copy of the shot flying to
  // the corner once it is on its way to the gallery. Each hides itself when its intro ends.
  ui::PanelAnimator* shutterFlash = nullptr;
  ui::PanelAnimator* photoFly = nullptr;
  // Once ever, after the first photo is saved: which folder the photos are in, for the parent.
  engine::GameObject* photoFolderHint = nullptr;  // its text is the first one below it

 private:
  capture::CameraDevice frontCameraDevice;
  capture::CameraDevice backCameraDevice;
  capture::CameraDevice activeCameraDevice;
  CaptureRef frontCameraTexture;
  CaptureRef backCameraTexture;
  CaptureRef activeCameraTexture;
  ui::Vec3 rotationVector{0, 0, 0};
  ui::Rect defaultRect{0, 0, 1, 1};
  ui::Rect fixedRect{0, 1, 1, -1};
  ui::Vec3 defaultScale{1, 1, 1};
  ui::Vec3 fixedScale{-1, 1, 1};

 public:
  void SetActiveCamera(CaptureRef cameraToUse);
  void SwitchCamera();
  void SwitchOnOffCamera(bool off);
  void ResetCamera();
  void TakePhoto();

  // What the camera shows now, for the screen and its checks (none before set-up).
  const CaptureRef& ActiveCamera() const { return activeCameraTexture; }
  const capture::CameraDevice& ActiveDevice() const { return activeCameraDevice; }
  // From the shutter's click until the photo is handed to the gallery (or given up).
  bool shotUnderway() const { return *shotsUnderway_ > 0; }

 protected:
  void OnStart() override;
  // The picture correction.
  void OnFrame() override;

 private:
  void InitializedCamera();
  engine::Routine IenumCheckPermisson();
  engine::Routine IenumTakePhoto();
  // Shows the animator's object, plays its intro and hides it at the end.
  static void PlayOnce(ui::PanelAnimator* animator);
  void ShowFolderOnce(const std::string& savedPath);
  engine::Routine IenumHideFolderHint(engine::GameObject* hint);
  void AddWaterMark(capture::Rgba32Texture& texture, const capture::Rgba32Texture& watermark);
  void Log(const std::string& line);

  // Shared with the shot's routine, which may end after this controller.
  std::shared_ptr<int> shotsUnderway_ = std::make_shared<int>(0);
};
