/*
 * Tells the registry how a watermark file becomes a texture, how a capture device reads in a
 * check, and which members of two controllers go by which names. Running it only fills the
 * registry; the loader and the member pointers given here are used later, when a scene is loaded
 * or an operation is called.
 */
#include "scenes/camera_types.h"

#include "camera/camera_screen.h"
#include "camera/device_camera_controller.h"
#include "platform/capture/rgba32_texture.h"
#include "platform/render/sprite_loader.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/main_menu_controller.h"

namespace scenes {

void RegisterCameraTypes(Registry& r) {
  // A texture whose pixels the app reads back (the watermark): a PNG turned bottom row first.
  r.Asset<capture::Rgba32Texture>(
      "texture", [](const std::filesystem::path& path, std::string& error) {
        auto load = render::LoadSprite(path.string());
        // Copied whether or not the load worked: AssetStore looks at the text only when the
        // returned pointer is null.
        error = load.error;
        return load.sprite ? std::shared_ptr<const capture::Rgba32Texture>(
                                 capture::Rgba32Texture::FromSprite(*load.sprite))
                           : nullptr;
      });
  r.Reading<capture::CameraDevice>([](const capture::CameraDevice& d) {
    // A device without a name reads as "none", so a check has a word to compare with instead of an
    // empty text.
    return FieldReading(d.name.empty() ? "none" : d.name);
  });
  using D = DeviceCameraController;
  r.Component<D>("DeviceCameraController")
      .Field("image", &D::image)
      .Field("imageParent", &D::imageParent)
      .Field("imageFitter", &D::imageFitter)
      .Field("watermarkTexture", &D::watermarkTexture)
      .Field("noCameraSign", &D::noCameraSign)
      .Field("shutterFlash", &D::shutterFlash)
      .Field("photoFly", &D::photoFly)
      .Field("photoFolderHint", &D::photoFolderHint)
      .Probe("frontCameraDevice", &D::frontCameraDevice)
      .Probe("backCameraDevice", &D::backCameraDevice)
      .Probe("activeCameraDevice", &D::activeCameraDevice)
      .Probe("frontCameraTexture", &D::frontCameraTexture)
      .Probe("backCameraTexture", &D::backCameraTexture)
      .Probe("activeCameraTexture", &D::activeCameraTexture)
      .Probe("rotationVector", &D::rotationVector)
      .Probe("defaultRect", &D::defaultRect)
      .Probe("fixedRect", &D::fixedRect)
      .Probe("defaultScale", &D::defaultScale)
      .Probe("fixedScale", &D::fixedScale)
      .Op("SwitchCamera", &D::SwitchCamera)
      .Op("SwitchOnOffCamera", &D::SwitchOnOffCamera)
      .Op("ResetCamera", &D::ResetCamera)
      .Op("TakePhoto", &D::TakePhoto);

  using C = MainMenuController;
  // These fields go through two member pointers: the first picks the controller's Camera part, the
  // second the member inside it. RegisterMediaTypes names the same component for its own parts.
  r.Component<C>("MainMenuController")
      .Field("webcam", &C::Camera, &CameraScreen::webcam)
      .Field("cameraController", &C::Camera, &CameraScreen::cameraController)
      .Op("ShowWebCam", &C::ShowWebCam);
}

}  // namespace scenes
