// RGBA32 textures in the texture convention, and the simulated cameras of headless runs.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/capture/rgba32_texture.h"
#include "platform/capture/simulated_camera_service.h"
#include "platform/engine/trace.h"

namespace capture {
namespace {

TEST(Rgba32Texture, BlocksCountFromTheLowerLeftAndRowsRunBottomUp) {
  Rgba32Texture t(4, 3);
  std::vector<ui::Color32> all(12);
  // Each pixel's red is its own index, y * 4 + x, so a red value read back tells which pixel it
  // came from.
  for (size_t i = 0; i < all.size(); ++i) all[i] = {static_cast<uint8_t>(i), 0, 0, 255};
  t.SetPixels32(all);
  std::vector<ui::Color> block;
  // The block starts at index 1 * 4 + 1 = 5 and is two wide, so it takes 5 and 6; the row above
  // adds the width of 4 and gives 9 and 10.
  ASSERT_TRUE(t.GetPixels(1, 1, 2, 2, block));
  // Row 1 (second from the bottom) then row 2, each left to right.
  std::vector<int> reds;
  // Rounded, not truncated: the byte went through a float fraction of 255 and may come back a hair
  // under its whole number.
  for (auto& c : block) reds.push_back(static_cast<int>(std::lround(c.r * 255)));
  EXPECT_EQ(reds, (std::vector<int>{5, 6, 9, 10}));
  EXPECT_EQ(t.GetPixels().size(), 12u);
}

TEST(Rgba32Texture, WritesSaturateAndBlocksOutsideAreRefusedUntouched) {
  Rgba32Texture t(2, 2);
  // 1.7 is held at 255 and -3 at 0, while 0.5 * 255 = 127.5 rounds up to 128.
  std::vector<ui::Color> block{{1.7f, 0.5f, -3, 1}};
  ASSERT_TRUE(t.SetPixels(1, 0, 1, 1, block));
  // Pixel (1, 0) is the second of the bottom row, and at four bytes a pixel it begins at byte 4.
  const uint8_t* p = t.data().data() + 4;
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 128, 0, 255}));
  struct Case {
    int x, y, w, h;
  };
  // In a 2x2 texture these run past the right edge (1 + 2 = 3), start left of it, start one row
  // above the top, exceed both sides, and have a negative width.
  for (Case c : {Case{1, 1, 2, 1}, Case{-1, 0, 1, 1}, Case{0, 2, 1, 1}, Case{0, 0, 3, 3},
                 Case{0, 0, -1, 1}}) {
    std::vector<ui::Color> out;
    EXPECT_FALSE(t.GetPixels(c.x, c.y, c.w, c.h, out)) << c.x << "," << c.y;
    // Nine colours are enough for the largest block here, 3x3, so a refusal is due to the
    // rectangle and not to a short input.
    std::vector<ui::Color> big(9, ui::Color::White);
    EXPECT_FALSE(t.SetPixels(c.x, c.y, c.w, c.h, big));
  }
  // The refused 3x3 block covers pixel (0, 0); had any of its white been written, this red would
  // be 255.
  EXPECT_EQ(t.data()[0], 0);
}

TEST(Rgba32Texture, ASpriteBecomesBottomUpAndApplyMovesTheVersion) {
  // The sprite lists its rows from the top, the texture keeps them from the bottom, so the two
  // four-byte rows change places.
  ui::Sprite sprite{
      "s", 1, 2, {255, 0, 0, 255, 0, 0, 255, 255}, nullptr};  // red on top, blue below
  auto t = Rgba32Texture::FromSprite(sprite);
  EXPECT_EQ(t->data()[2], 255);  // bottom row first: blue
  EXPECT_EQ(t->data()[4], 255);  // then red
  uint64_t before = t->version();
  t->Apply();
  EXPECT_NE(t->version(), before);
}

TEST(SimulatedCamera, DeliversFromTheSecondFrameAfterPlayAndTracesPlayAndStop) {
  // Declared before the service, which is handed its address, so the trace is destroyed after it.
  engine::Trace trace;
  trace.KeepLines(true);
  SimulatedCameraService service(&trace);
  service.AddDevice({"Back", false}, {320, 200, 90, true});
  service.AddDevice({"Front", true});
  ASSERT_EQ(service.devices().size(), 2u);
  EXPECT_TRUE(service.devices()[1].isFrontFacing);
  auto capture = service.MakeCapture("Back", 1080, 1920, 30);
  engine::Time time;
  // This tick must not count towards the delay: after Play the first tick still brings no picture
  // and the second one does.
  service.Tick(time);  // not playing: nothing comes
  capture->Play();
  EXPECT_LT(capture->width(), 100);
  service.Tick(time);
  EXPECT_LT(capture->width(), 100);
  service.Tick(time);
  // The size is the device's own 320x200, not the 1080x1920 asked for in MakeCapture.
  EXPECT_EQ(capture->width(), 320);
  EXPECT_EQ(capture->height(), 200);
  EXPECT_EQ(capture->videoRotationAngle(), 90);
  EXPECT_TRUE(capture->videoVerticallyMirrored());
  // The picture moves from frame to frame.
  auto first = capture->GetPixels32();
  uint64_t version = capture->version();
  service.Tick(time);
  EXPECT_NE(capture->version(), version);
  EXPECT_NE(capture->GetPixels32(), first);
  capture->Stop();
  // Read again after Stop, so the check below covers only what a later tick would change.
  version = capture->version();
  service.Tick(time);
  EXPECT_EQ(capture->version(), version);
  EXPECT_FALSE(capture->isPlaying());
  auto lines = trace.Lines();
  // Just the play and the stop are traced; the ticks and the pictures they deliver add no lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind + " " + lines[0].detail, "camera Back play");
  EXPECT_EQ(lines[1].kind + " " + lines[1].detail, "camera Back stop");
}

TEST(SimulatedCamera, TheTestPictureStandsUpright) {
  SimulatedCameraService service;
  service.AddDevice({"Back", false}, {100, 80});
  // A request of 0x0 still yields the device's 100x80 picture, hence the 8000 pixels below.
  auto capture = service.MakeCapture("Back", 0, 0, 30);
  capture->Play();
  engine::Time time;
  service.Tick(time);
  service.Tick(time);
  auto pixels = capture->GetPixels32();
  ASSERT_EQ(pixels.size(), 8000u);
  // Rows count from the bottom, so the top left pixel is at 79 * 100 = 7900, the start of the last
  // row.
  ui::Color32 bottomLeft = pixels[0], topLeft = pixels[79 * 100];
  EXPECT_GT(bottomLeft.b, 200);  // blue mark at the bottom
  EXPECT_GT(topLeft.r, 200);     // red mark at the top
  EXPECT_LT(topLeft.b, 100);
}

TEST(SimulatedCamera, AnUnknownNameNeverDelivers) {
  SimulatedCameraService service;
  auto capture = service.MakeCapture("Nobody", 640, 480, 30);
  capture->Play();
  engine::Time time;
  // Five ticks are well past the two a known camera needs, so a late picture would show up here.
  for (int i = 0; i < 5; ++i) service.Tick(time);
  EXPECT_TRUE(capture->isPlaying());
  EXPECT_LT(capture->width(), 100);
}

TEST(SimulatedCamera, CommandWords) {
  struct Case {
    std::vector<std::string> words;
    bool ok;
    CameraDevice device;
    int w, h, rotation;
    bool mirrored;
  };
  // A name alone gives 640x480, unrotated and unmirrored. In the refused rows the device and
  // numbers are only filler, since the loop skips comparing them.
  const Case cases[] = {
      {{"Back"}, true, {"Back", false}, 640, 480, 0, false},
      {{"Front", "front", "1280x720", "rotation=-90", "mirrored"},
       true,
       {"Front", true},
       1280,
       720,
       -90,
       true},
      {{"Big", "0x10"}, false, {}, 0, 0, 0, false},
      {{"Huge", "100000x100000"}, false, {}, 0, 0, 0, false},
      {{"Odd", "sideways"}, false, {}, 0, 0, 0, false},
      {{"Tilt", "rotation=abc"}, false, {}, 0, 0, 0, false},
      {{}, false, {}, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Fresh for every case, so values parsed from an earlier row cannot satisfy a later one.
    CameraDevice device;
    SimulatedCameraMode mode;
    std::string error;
    bool ok = ParseCameraCommand(c.words, device, mode, error);
    // The empty word list is itself a case, and calling back() on it would be undefined, so the
    // message checks first.
    EXPECT_EQ(ok, c.ok) << (c.words.empty() ? "(none)" : c.words.back());
    if (!ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(device, c.device);
    EXPECT_EQ(mode.width, c.w);
    EXPECT_EQ(mode.height, c.h);
    EXPECT_EQ(mode.rotation, c.rotation);
    EXPECT_EQ(mode.verticallyMirrored, c.mirrored);
  }
}

}  // namespace
}  // namespace capture
