// The photo half of DeviceCameraController: the shutter, the storage permission, the
// watermark and the gallery save, and the frozen shot on screen until the next press.
#include <filesystem>
#include <memory>
#include <span>
#include <utility>

#include "camera/device_camera_controller.h"
#include "camera/watermark.h"
#include "platform/device/device_log.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/permission_service.h"
#include "platform/device/preferences.h"
#include "platform/engine/claim.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "shell/permission_wait.h"
#include "shell/sound_manager.h"

namespace {

constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kAlbum = device::GallerySaver::kCameraAlbum;
constexpr const char* kFileName = "Image.png";
constexpr size_t kShutterClip = 2;
constexpr const char* kFolderHintShown = "PhotoFolderHintShown";
constexpr double kFolderHintSeconds = 5;

// The capture's pixels as 32-bit colours, bottom row first as the new texture keeps them.
std::shared_ptr<capture::Rgba32Texture> CopyOf(const capture::CaptureTexture& capture, int width,
                                               int height) {
  std::vector<ui::Color32> pixels = capture.GetPixels32();
  auto bytes = std::as_bytes(std::span(pixels));
  auto texture = std::make_shared<capture::Rgba32Texture>(
      width, height,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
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
  PlayOnce(shutterFlash);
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
    engine::Handle<DeviceCameraController> self(this);
    gallery->SaveImageToGallery(device::GalleryImage{width, height, photo.TakeData()}, kAlbum,
                                kFileName, [log, self](bool success, const std::string& path) {
                                  if (log)
                                    log->Write(std::string("Media save result: ") +
                                               (success ? "True" : "False") + " " + path);
                                  if (success && self) self->ShowFolderOnce(path);
                                });
    if (photoFly) {
      if (auto* fly = photoFly->gameObject().GetComponentInChildren<ui::RawImage>()) {
        fly->texture = viewPhoto;
        if (image) fly->uvRect = image->uvRect;
      }
      PlayOnce(photoFly);
    }
  }
  if (activeCameraTexture) activeCameraTexture->Stop();
  // The shot without the watermark, under the corrections the live picture had; the earlier
  // shot it replaces is released with it.
  if (image) image->texture = viewPhoto;
}

void DeviceCameraController::PlayOnce(ui::PanelAnimator* animator) {
  if (!animator) return;
  engine::Handle<engine::GameObject> object(&animator->gameObject());
  object->SetActive(true);
  animator->PlayIntro([object] {
    if (auto* o = object.Get()) o->SetActive(false);
  });
}

void DeviceCameraController::ShowFolderOnce(const std::string& savedPath) {
  auto* prefs = world().services().Find<device::Preferences>();
  if (!photoFolderHint || !prefs || prefs->HasKey(kFolderHintShown)) return;
  prefs->SetInt(kFolderHintShown, 1);
  if (auto* text = photoFolderHint->GetComponentInChildren<ui::Text>())
    text->SetText("Photos are in " + std::filesystem::path(savedPath).parent_path().string());
  photoFolderHint->SetActive(true);
  StartRoutine(IenumHideFolderHint(photoFolderHint));
}

engine::Routine DeviceCameraController::IenumHideFolderHint(engine::GameObject* hint) {
  engine::ClaimTicket ticket = hint->ClaimActive();
  co_await engine::Seconds(kFolderHintSeconds);
  if (ticket.Holds()) hint->SetActive(false);
}

void DeviceCameraController::AddWaterMark(capture::Rgba32Texture& texture,
                                          const capture::Rgba32Texture& watermark) {
  camera::StampWatermark(texture, watermark);
}
