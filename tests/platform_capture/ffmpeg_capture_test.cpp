// The desktop capture path, driven through FFmpeg's lavfi inputs so it runs without a camera:
// decoding and conversion on the worker, the newest frame only, the texture convention, and
// inputs that cannot be opened or that end mid-capture.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/capture/ffmpeg_camera_service.h"
#include "platform/engine/world.h"

namespace capture {
namespace {

using namespace std::chrono_literals;

class FfmpegCaptureTest : public ::testing::Test {
 protected:
  // A stopped capture's worker ends on its own; one still in FFmpeg when the test's process
  // exits would read as a leak of what it holds.
  void TearDown() override { EXPECT_TRUE(FfmpegCaptureTexture::WaitForWorkers(30)); }
  FfmpegCameraService Service(std::vector<FfmpegSource> sources) {
    return FfmpegCameraService(
        std::move(sources), [this](std::string line) { logs_.push_back(std::move(line)); },
        world_.queue().poster());
  }
  // Runs frames (each drains the queue) until `done` or a few seconds have passed.
  bool FramesUntil(FfmpegCameraService& service, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
      world_.Frame();
      service.Tick(world_.time());
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  engine::World world_;
  std::vector<std::string> logs_;
};

TEST_F(FfmpegCaptureTest, DeliversConvertedFramesTopRowFirstAndCopiesThemBottomRowFirst) {
  // Blue over the top eight rows of a red picture.
  auto service =
      Service({{"Test", "lavfi",
                "color=c=red:size=64x48:rate=30,drawbox=x=0:y=0:w=64:h=8:c=blue:t=fill", false}});
  ASSERT_EQ(service.devices().size(), 1u);
  EXPECT_EQ(service.devices()[0].name, "Test");
  auto capture = service.MakeCapture("Test", 640, 480, 30);
  EXPECT_EQ(capture->width(), CaptureTexture::kPlaceholderSize);
  capture->Play();
  ASSERT_TRUE(FramesUntil(service, [&] { return capture->width() == 64; })) << "no frame";
  EXPECT_EQ(capture->height(), 48);
  auto pixels = capture->GetPixels32();
  ASSERT_EQ(pixels.size(), 64u * 48u);
  ui::Color32 bottom = pixels[0], top = pixels[47 * 64];
  EXPECT_GT(bottom.r, 200);
  EXPECT_LT(bottom.b, 60);
  EXPECT_GT(top.b, 200);
  EXPECT_LT(top.r, 60);
  EXPECT_EQ(top.a, 255);
  // Uploaded as drawn: the texture's own rows run from the top, unflipped.
  ASSERT_TRUE(capture->RowsFromTop());
  EXPECT_GT(capture->PixelData()[2], 200) << "the first row is the blue top";
  capture->Stop();
  EXPECT_FALSE(capture->isPlaying());
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(FfmpegCaptureTest, OnlyTheNewestFrameIsHandedOver) {
  auto service = Service({{"Test", "lavfi", "testsrc=size=160x120:rate=60", false}});
  auto capture =
      std::static_pointer_cast<FfmpegCaptureTexture>(service.MakeCapture("Test", 160, 120, 60));
  capture->Play();
  // No frames run meanwhile: many are converted, the texture takes one, the rest are gone.
  auto until = std::chrono::steady_clock::now() + 10s;
  while (capture->deliveredFrames() < 5 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(5ms);
  ASSERT_GE(capture->deliveredFrames(), 5u);
  uint64_t before = capture->version();
  capture->Update();
  EXPECT_EQ(capture->version(), before + 1);
  capture->Update();  // nothing newer yet (or one more frame at most)
  EXPECT_LE(capture->version(), before + 2);
  capture->Stop();
  // Stopped: the last frame stays, nothing more comes (but the one in hand when told).
  auto delivered = capture->deliveredFrames();
  uint64_t shown = capture->version();
  std::this_thread::sleep_for(50ms);
  EXPECT_LE(capture->deliveredFrames(), delivered + 1);
  capture->Update();
  EXPECT_EQ(capture->version(), shown) << "a stopped capture shows no later frame";
  EXPECT_EQ(capture->width(), 160);
  // Played again, the input opens once the stopped worker has let go, and delivers.
  capture->Play();
  EXPECT_TRUE(FramesUntil(service, [&] { return capture->version() > shown; }));
}

// A worker busy with a frame that takes seconds to make (here a deep fractal; a stalled
// camera alike) holds up neither Stop nor the texture's end.
TEST_F(FfmpegCaptureTest, StoppingNeverWaitsForTheWorker) {
  auto service =
      Service({{"Slow", "lavfi", "mandelbrot=s=320x240:maxiter=6000:rate=1:end_pts=0", false}});
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "stopped");
    auto capture = service.MakeCapture("Slow", 320, 240, 1);
    capture->Play();
    std::this_thread::sleep_for(200ms);  // inside the first frame
    auto begin = std::chrono::steady_clock::now();
    if (destroy)
      capture.reset();
    else
      capture->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 300ms);
  }
  EXPECT_TRUE(FfmpegCaptureTexture::WaitForWorkers(30)) << "a worker never ended";
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(FfmpegCaptureTest, InputsThatFailLogOneLineAndNeverDeliver) {
  struct Case {
    FfmpegSource source;
    const char* logged;
  };
  const Case cases[] = {
      {{"Broken", "lavfi", "nosuchfilter=1", false}, "camera Broken: cannot open"},
      {{"Gone", "video4linux2", "/dev/tinyphone-no-such-camera", false},
       "camera Gone: cannot open"},
      {{"Odd", "no-such-format", "x", false}, "camera Odd: FFmpeg has no input format"},
  };
  for (const Case& c : cases) {
    logs_.clear();
    auto service = Service({c.source});
    auto capture = service.MakeCapture(c.source.name, 640, 480, 30);
    capture->Play();
    ASSERT_TRUE(FramesUntil(service, [&] { return !logs_.empty(); })) << c.source.name;
    for (int i = 0; i < 5; ++i) world_.Frame();
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_EQ(logs_[0].rfind(c.logged, 0), 0u) << logs_[0];
    EXPECT_TRUE(capture->isPlaying());
    EXPECT_LT(capture->width(), 100);
    capture->Stop();
  }
}

TEST_F(FfmpegCaptureTest, ACameraThatGoesAwayKeepsItsLastPictureAndSaysSoOnce) {
  // A tenth of a second of pictures, then the input ends as an unplugged camera does.
  auto service = Service({{"Short", "lavfi", "testsrc=size=96x64:rate=30:d=0.1", false}});
  auto capture = service.MakeCapture("Short", 96, 64, 30);
  capture->Play();
  ASSERT_TRUE(FramesUntil(service, [&] { return !logs_.empty(); }));
  for (int i = 0; i < 5; ++i) world_.Frame();
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("camera Short: stopped delivering"), std::string::npos) << logs_[0];
  EXPECT_EQ(capture->width(), 96);
  // Playing again opens the input afresh.
  capture->Stop();
  capture->Play();
  ASSERT_TRUE(FramesUntil(service, [&] { return logs_.size() == 2; }));
  capture->Stop();
}

TEST_F(FfmpegCaptureTest, ANameNoCameraHasSaysSoAndAMissingListIsEmpty) {
  auto service = Service({});
  EXPECT_TRUE(service.devices().empty());
  auto capture = service.MakeCapture("Nobody", 640, 480, 30);
  capture->Play();
  world_.Frame();
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(logs_[0], "camera Nobody: no such camera");
  // This machine's own cameras, if any: the list is read without opening a capture.
  for (auto& source : FfmpegCameraService::Video4LinuxDevices())
    EXPECT_EQ(source.format, "video4linux2");
}

}  // namespace
}  // namespace capture
