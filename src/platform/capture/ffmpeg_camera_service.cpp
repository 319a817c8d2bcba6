/*
 * Lists cameras as FFmpeg sources and makes captures from them by name. Sources are either given
 * at construction or queried on first use, and both the device list and capture creation read that
 * same list. The service keeps only weak references to its captures: callers own them, and each
 * tick updates those still alive.
 */
#include "platform/capture/ffmpeg_camera_service.h"

extern "C" {
#include <libavdevice/avdevice.h>  // the device list's structures
}

#include <algorithm>

#include "platform/codecs/ffmpeg_libraries.h"
#include "platform/codecs/input_devices.h"

namespace capture {

FfmpegCameraService::FfmpegCameraService(Logger log, engine::MainThreadQueue::Poster poster)
    : log_(std::move(log)), poster_(std::move(poster)) {}

FfmpegCameraService::~FfmpegCameraService() {
  FfmpegCaptureTexture::WaitForWorkers(1);
}

FfmpegCameraService::FfmpegCameraService(std::vector<FfmpegSource> sources, Logger log,
                                         engine::MainThreadQueue::Poster poster)
    : sources_(std::move(sources)), log_(std::move(log)), poster_(std::move(poster)) {}

std::vector<FfmpegSource> FfmpegCameraService::Video4LinuxDevices() {
  std::vector<FfmpegSource> out;
  const codecs::InputDevices* devices = codecs::InputDevices::Load();
  const codecs::FfmpegLibraries* ff = codecs::FfmpegLibraries::Load();
  if (!devices || !ff) return out;
  const AVInputFormat* v4l2 = ff->av_find_input_format("video4linux2");
  if (!v4l2) return out;
  AVDeviceInfoList* list = nullptr;
  if (devices->listInputSources(v4l2, nullptr, nullptr, &list) < 0 || !list) {
    devices->freeListDevices(&list);
    return out;
  }
  for (int i = 0; i < list->nb_devices; ++i) {
    const AVDeviceInfo* d = list->devices[i];
    if (!d || !d->device_name) continue;
    out.push_back({d->device_name, "video4linux2", d->device_name, true});
  }
  devices->freeListDevices(&list);
  return out;
}

const std::vector<FfmpegSource>& FfmpegCameraService::Sources() const {
  // An engaged optional means the list is settled, even when empty: finding no camera is
  // remembered and not queried again.
  if (!sources_) sources_ = Video4LinuxDevices();
  return *sources_;
}

std::vector<CameraDevice> FfmpegCameraService::devices() const {
  std::vector<CameraDevice> out;
  for (auto& s : Sources()) out.push_back({s.name, s.isFrontFacing});
  return out;
}

std::shared_ptr<CaptureTexture> FfmpegCameraService::MakeCapture(std::string_view deviceName,
                                                                 int width, int height, int fps) {
  // Used as it stands when no name matches; among sources of equal name the first wins.
  FfmpegSource source{std::string(deviceName), "", "", false};
  for (auto& s : Sources()) {
    if (s.name == deviceName) {
      source = s;
      break;
    }
  }
  auto capture =
      std::make_shared<FfmpegCaptureTexture>(std::move(source), width, height, fps, log_, poster_);
  // The only place expired entries are removed; the other loops just skip them.
  std::erase_if(captures_, [](auto& c) { return c.expired(); });
  captures_.push_back(capture);
  return capture;
}

// Any capture still alive asks for a tick at once, whether or not it is playing.
double FfmpegCameraService::NextTickIn(const engine::Time&) const {
  for (const auto& weak : captures_) {
    if (!weak.expired()) return 0;
  }
  return engine::kNothingDue;
}

void FfmpegCameraService::Tick(const engine::Time&) {
  for (auto& weak : captures_) {
    // The locked pointer keeps the capture alive through its update.
    if (auto capture = weak.lock()) capture->Update();
  }
}

}  // namespace capture
