// The desktop's cameras through FFmpeg: the machine's video4linux2 devices (listed once, when
// first asked), or any FFmpeg inputs given as sources (tests use lavfi's testsrc, so the real
// capture path runs without a camera).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/capture/camera_service.h"
#include "platform/capture/ffmpeg_capture.h"

namespace capture {

class FfmpegCameraService final : public CameraService {
 public:
  using Logger = FfmpegCaptureTexture::Logger;

  // The machine's cameras.
  FfmpegCameraService(Logger log, engine::MainThreadQueue::Poster poster);
  // Exactly these sources, in this order.
  FfmpegCameraService(std::vector<FfmpegSource> sources, Logger log,
                      engine::MainThreadQueue::Poster poster);

  // Gives the workers of stopped captures a moment, so the process does not end under one.
  ~FfmpegCameraService() override;

  std::vector<CameraDevice> devices() const override;
  std::shared_ptr<CaptureTexture> MakeCapture(std::string_view deviceName, int width, int height,
                                              int fps) override;
  void Tick(const engine::Time& time) override;
  // Each frame a camera is open takes its newest picture.
  double NextTickIn(const engine::Time&) const override;

  // video4linux2's capture devices: the path is the name (it tells two alike cameras apart).
  // A webcam on a desktop looks at the user, so each counts as front-facing.
  static std::vector<FfmpegSource> Video4LinuxDevices();

 private:
  const std::vector<FfmpegSource>& Sources() const;

  mutable std::optional<std::vector<FfmpegSource>> sources_;
  Logger log_;
  engine::MainThreadQueue::Poster poster_;
  std::vector<std::weak_ptr<FfmpegCaptureTexture>> captures_;
};

}  // namespace capture
