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

namespace ui {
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

  // ---- fields, in declared order; the first four come from the scene ----
  ui::RawImage* image = nullptr;
  ui::RectTransform* imageParent = nullptr;
  ui::RatioFitter* imageFitter = nullptr;
  TextureRef watermarkTexture;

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
  void AddWaterMark(capture::Rgba32Texture& texture, const capture::Rgba32Texture& watermark);
  void Log(const std::string& line);

  // Shared with the shot's routine, which may end after this controller.
  std::shared_ptr<int> shotsUnderway_ = std::make_shared<int>(0);
};
