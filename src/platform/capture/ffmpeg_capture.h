// A capture texture fed by FFmpeg: a worker thread opens the input (a camera through
// video4linux2, or any input format such as lavfi's test sources), decodes and converts each
// frame to RGBA with libswscale, rows from the top as they are drawn, and leaves only the
// newest for the main thread, which takes it once a frame (Update). An input that cannot be
// opened or that stops mid-capture leaves the texture without new pictures and writes one log
// line.
//
// Stopping never waits for the worker: it is told to stop and winds down on its own, holding
// nothing of the texture's. The next worker of the same input waits for it before opening the
// device (on its own thread), so a camera switched off and on again is free when opened.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
  bool RowsFromTop() const override { return true; }

  // Main thread, once a frame: makes the newest delivered frame the texture's.
  void Update();
  // Frames the workers have converted since the texture was made (taken or not).
  unsigned long long deliveredFrames() const;

  // Workers of stopped captures still winding down, in all textures; and a wait of up to
  // `seconds` for them (true when none is left), so the process does not end under one.
  static int RunningWorkers();
  static bool WaitForWorkers(double seconds);

  struct Frame {
    int width = kPlaceholderSize;
    int height = kPlaceholderSize;
    std::vector<uint8_t> pixels =
        std::vector<uint8_t>(static_cast<size_t>(kPlaceholderSize) * kPlaceholderSize * 4, 0);
    uint64_t play = 0;  // which Play's worker made it
  };
  class Worker;
  // What the texture and its workers share; the last one out frees it.
  struct Channel {
    engine::LatestValue<Frame> mailbox;
    engine::LatestValue<Frame> spare;  // the main thread's last picture, for reuse
  };

 private:
  // Any thread: the line reaches the log on the main thread.
  void Log(std::string line);

  FfmpegSource source_;
  Logger log_;
  engine::MainThreadQueue::Poster poster_;
  bool playing_ = false;
  Frame frame_;
  uint64_t version_ = 1;
  uint64_t play_ = 0;
  std::shared_ptr<Channel> channel_ = std::make_shared<Channel>();
  std::shared_ptr<Worker> worker_;
};

}  // namespace capture
