// A capture texture fed by FFmpeg: a worker thread opens the input (a camera through
// video4linux2, or any input format such as lavfi's test sources), decodes and converts each
// frame to RGBA with libswscale, and leaves only the newest for the main thread, which takes
// it once a frame (Update). An input that cannot be opened or that stops mid-capture leaves
// the texture without new pictures and writes one log line.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture/capture_texture.h"
#include "platform/engine/latest_value.h"
#include "platform/engine/main_thread_queue.h"

namespace capture {

// Where a camera's pictures come from: FFmpeg's input format name and the input's URL.
struct FfmpegSource {
  std::string name;    // the device record's name
  std::string format;  // "video4linux2", "lavfi"...
  std::string url;     // "/dev/video0", "testsrc=size=320x240:rate=30"...
  bool isFrontFacing = false;
};

class FfmpegCaptureTexture final : public CaptureTexture {
 public:
  using Logger = std::function<void(std::string)>;

  // `source` with an empty format is a name no camera has: it never delivers.
  FfmpegCaptureTexture(FfmpegSource source, int width, int height, int fps, Logger log,
                       engine::MainThreadQueue::Poster poster);
  ~FfmpegCaptureTexture() override;

  void Play() override;
  void Stop() override;
  bool isPlaying() const override { return playing_; }
  int width() const override { return frame_.width; }
  int height() const override { return frame_.height; }
  const uint8_t* PixelData() const override { return frame_.pixels.data(); }
  uint64_t version() const override { return version_; }

  // Main thread, once a frame: makes the newest delivered frame the texture's.
  void Update();
  // Frames the worker has converted since the texture was made (taken or not).
  unsigned long long deliveredFrames() const { return mailbox_.version(); }

 private:
  struct Frame {
    int width = kPlaceholderSize;
    int height = kPlaceholderSize;
    std::vector<uint8_t> pixels =
        std::vector<uint8_t>(static_cast<size_t>(kPlaceholderSize) * kPlaceholderSize * 4, 0);
  };
  class Session;
  void Run();
  // Any thread: the line reaches the log on the main thread.
  void Log(std::string line);
  // Worker: waits up to `seconds` unless told to stop; false once told to stop.
  bool Pause(double seconds);
  // Tells the worker to stop, waking it from any pause.
  void Wake();

  FfmpegSource source_;
  Logger log_;
  engine::MainThreadQueue::Poster poster_;
  bool playing_ = false;
  Frame frame_;
  uint64_t version_ = 1;
  engine::LatestValue<Frame> mailbox_;
  engine::LatestValue<Frame> spare_;  // the main thread's last picture, for the worker to reuse
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
};

}  // namespace capture
