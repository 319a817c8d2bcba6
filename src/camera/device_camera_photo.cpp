// The photo half of DeviceCameraController: the shutter, the storage permission, the
// watermark and the gallery save, and the frozen shot on screen until the next press.
#include <memory>
#include <span>
#include <utility>

#include "camera/device_camera_controller.h"
#include "camera/watermark.h"
#include "platform/device/device_log.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/permission_service.h"
#include "platform/engine/world.h"
#include "platform/ui/raw_image.h"
#include "shell/permission_wait.h"
#include "shell/sound_manager.h"

namespace {

constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kAlbum = "GalleryTest";
constexpr const char* kFileName = "Image.png";
constexpr size_t kShutterClip = 2;

// The capture's pixels as 32-bit colours, copied straight into a new texture in one pass.
std::shared_ptr<capture::Rgba32Texture> CopyOf(const capture::CaptureTexture& capture, int width,
                                               int height) {
  const uint8_t* pixels = capture.PixelData();
  size_t size = pixels ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
  auto texture = std::make_shared<capture::Rgba32Texture>(width, height,
                                                          std::span<const uint8_t>(pixels, size));
  texture->Apply();
  return texture;
}

}  // namespace

void DeviceCameraController::TakePhoto() {
  if (!activeCameraTexture) return;
  if (!activeCameraTexture->isPlaying()) {
    ResetCamera();
    return;
  }
  // Before the first real frame there is nothing to take: the press does nothing at all.
  if (activeCameraTexture->width() < kMinimumFrameWidth) return;
  StartRoutine(IenumTakePhoto());
}

engine::Routine DeviceCameraController::IenumTakePhoto() {
  co_await engine::EndOfFrame{};
  CaptureRef shot = activeCameraTexture;
  if (!shot || shot->width() < kMinimumFrameWidth) co_return;
  if (auto* sound = SoundManager::Play(); sound && kShutterClip < sound->clickClip.size())
    sound->Click(sound->clickClip[kShutterClip]);
  // The storage question can take frames: whoever waits for the photo waits for it too.
  struct Underway {
    std::shared_ptr<int> count;
    explicit Underway(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    ~Underway() { --*count; }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;
  } underway(shotsUnderway_);
  int width = shot->width(), height = shot->height();
  // One read of the frame serves both pictures of the shot: `photo`, the same pixels with the
  // watermark, is copied from `viewPhoto` once the save is allowed.
  std::shared_ptr<capture::Rgba32Texture> viewPhoto = CopyOf(*shot, width, height);
  // Without a permission service there is no one to ask, and nothing is saved.
  if (!world().services().Find<device::PermissionService>()) co_return;
  device::PermissionAnswer result = device::PermissionAnswer::Denied;
  co_await shell::AwaitPermission(world(), kStoragePermission, &result);
  if (result != device::PermissionAnswer::Granted) co_return;
  if (auto* gallery = world().services().Find<device::GallerySaver>()) {
    capture::Rgba32Texture photo(width, height, viewPhoto->data());
    photo.Apply();
    if (watermarkTexture) AddWaterMark(photo, *watermarkTexture);
    // The log outlives the scene; the report may come after this controller has gone.
    auto* log = world().services().Find<device::DeviceLog>();
    gallery->SaveImageToGallery(device::GalleryImage{width, height, photo.TakeData()}, kAlbum,
                                kFileName, [log](bool success, const std::string& path) {
                                  if (log)
                                    log->Write(std::string("Media save result: ") +
                                               (success ? "True" : "False") + " " + path);
                                });
  }
  if (activeCameraTexture) activeCameraTexture->Stop();
  // The shot without the watermark, under the corrections the live picture had; the earlier
  // shot it replaces is released with it.
  if (image) image->texture = viewPhoto;
}

void DeviceCameraController::AddWaterMark(capture::Rgba32Texture& texture,
                                          const capture::Rgba32Texture& watermark) {
  camera::StampWatermark(texture, watermark);
}
