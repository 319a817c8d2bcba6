/*
 * Gives out captures that draw a test picture instead of reading a camera. MakeCapture copies the
 * named device's mode into a new capture and keeps only a weak pointer to it, so the caller
 * decides how long it lives. Tick moves the captures still alive on by one frame, which only
 * counts; the pixels are drawn when PixelData is asked for them. ParseCameraCommand turns a
 * command's words into the device and mode that AddDevice takes.
 */
#include "platform/capture/simulated_camera_service.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/capture/test_picture.h"
#include "platform/engine/trace.h"

namespace capture {

// Frames a capture plays before its first picture, as a real camera takes a moment to start.
constexpr int kFramesBeforeFirstPicture = 2;

// delivered_ is set only in Advance, after mode_ has been checked, and is not cleared again;
// width(), height() and PixelData() rely on that when they read mode_ without a check.
class SimulatedCameraService::Capture final : public CaptureTexture {
 public:
  Capture(std::string name, int w, int h, int fps, std::optional<SimulatedCameraMode> mode,
          engine::Trace* trace)
      : CaptureTexture(std::move(name), w, h, fps), mode_(mode), trace_(trace) {}

  // A repeated play is traced but does not restart the count. A play after a stop waits for its
  // frames again, while the last picture stays up.
  void Play() override {
    Write("play");
    if (playing_) return;
    playing_ = true;
    framesPlayed_ = 0;
  }
  void Stop() override {
    Write("stop");
    playing_ = false;
  }
  bool isPlaying() const override { return playing_; }
  int width() const override { return delivered_ ? mode_->width : kPlaceholderSize; }
  int height() const override { return delivered_ ? mode_->height : kPlaceholderSize; }
  int videoRotationAngle() const override { return mode_ ? mode_->rotation : 0; }
  bool videoVerticallyMirrored() const override { return mode_ && mode_->verticallyMirrored; }
  uint64_t version() const override { return picture_ + 1; }

  const uint8_t* PixelData() const override {
    if (!delivered_) {
      placeholder_.assign(static_cast<size_t>(kPlaceholderSize) * kPlaceholderSize * 4, 0);
      return placeholder_.data();
    }
    // Drawn when someone looks, not every frame: a hidden capture costs nothing.
    if (drawn_ != picture_) {
      pixels_.resize(static_cast<size_t>(mode_->width) * mode_->height * 4);
      DrawTestPicture(pixels_, mode_->width, mode_->height, picture_);
      drawn_ = picture_;
    }
    return pixels_.data();
  }

  // The first tick after the first Play only counts, the second delivers picture 0 and the third
  // moves on to picture 1. picture_ rises only once delivered_ is set, or picture 0 would be
  // skipped.
  void Advance() {
    if (!playing_ || !mode_) return;
    if (++framesPlayed_ < kFramesBeforeFirstPicture) return;
    if (delivered_) ++picture_;
    delivered_ = true;
  }

 private:
  void Write(const char* what) {
    if (trace_) trace_->Write("camera", deviceName() + " " + what);
  }

  std::optional<SimulatedCameraMode> mode_;  // none: a name no device has
  engine::Trace* trace_;
  bool playing_ = false;
  bool delivered_ = false;
  int framesPlayed_ = 0;
  uint64_t picture_ = 0;
  // Starts at a number picture_ does not start from, so the first look draws picture 0.
  mutable uint64_t drawn_ = ~uint64_t{0};
  mutable std::vector<uint8_t> pixels_;
  mutable std::vector<uint8_t> placeholder_;
};

void SimulatedCameraService::AddDevice(CameraDevice device, SimulatedCameraMode mode) {
  devices_.push_back({std::move(device), mode});
}

std::vector<CameraDevice> SimulatedCameraService::devices() const {
  std::vector<CameraDevice> out;
  for (auto& e : devices_) out.push_back(e.device);
  return out;
}

std::shared_ptr<CaptureTexture> SimulatedCameraService::MakeCapture(std::string_view deviceName,
                                                                    int width, int height,
                                                                    int fps) {
  // Stays empty for an unknown name: the capture can then play but never gets past its
  // placeholder. Of devices with the same name, the first added wins.
  std::optional<SimulatedCameraMode> mode;
  for (auto& e : devices_) {
    if (e.device.name == deviceName) {
      mode = e.mode;
      break;
    }
  }
  auto capture =
      std::make_shared<Capture>(std::string(deviceName), width, height, fps, mode, trace_);
  // Released captures leave the list here, so it does not grow with every capture ever made.
  std::erase_if(captures_, [](auto& c) { return c.expired(); });
  captures_.push_back(capture);
  return capture;
}

double SimulatedCameraService::NextTickIn(const engine::Time&) const {
  for (const auto& weak : captures_) {
    if (!weak.expired()) return 0;
  }
  return engine::kNothingDue;
}

void SimulatedCameraService::Tick(const engine::Time&) {
  for (auto& weak : captures_) {
    if (auto capture = weak.lock()) capture->Advance();
  }
}

// Beyond what any camera delivers; a larger picture would only exhaust memory.
constexpr int kMaxSide = 8192;

bool ParseCameraCommand(const std::vector<std::string>& words, CameraDevice& device,
                        SimulatedCameraMode& mode, std::string& error) {
  if (words.empty()) {
    error = "usage: camera NAME [front] [WxH] [rotation=DEG] [mirrored]";
    return false;
  }
  // The outputs are reset first and filled word by word, so after a false return they may hold
  // part of the command.
  device = CameraDevice{words[0], false};
  mode = SimulatedCameraMode{};
  // The whole text must be a number: "90deg" stops short of the end and is refused.
  auto number = [](std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
  };
  for (size_t i = 1; i < words.size(); ++i) {
    std::string_view w = words[i];
    size_t x = w.find('x');
    // The two empty branches have already stored their numbers while testing them.
    if (w == "front") {
      device.isFrontFacing = true;
    } else if (w == "mirrored") {
      mode.verticallyMirrored = true;
    } else if (w.starts_with("rotation=") && number(w.substr(9), mode.rotation)) {
    } else if (x != std::string_view::npos && number(w.substr(0, x), mode.width) &&
               number(w.substr(x + 1), mode.height) && mode.width > 0 && mode.height > 0 &&
               mode.width <= kMaxSide && mode.height <= kMaxSide) {
    } else {
      error = "camera: unknown option '" + words[i] + "'";
      return false;
    }
  }
  return true;
}

}  // namespace capture
