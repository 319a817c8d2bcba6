// The camera controller in a small hand-built screen with simulated cameras: the picture
// correction each frame, front and back from the ends of the list, switching, on and off; and
// the watermark stamp.
#include "camera/device_camera_controller.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cmath>

#include "camera/watermark.h"
#include "platform/capture/simulated_camera_service.h"
#include "platform/device/gallery_saver.h"
#include "platform/device/simulated_permission_service.h"
#include "platform/engine/world.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"

namespace {

// Runs a DeviceCameraController frame by frame against simulated cameras and permissions, then
// checks picture correction, camera choice and the pixels of a saved photo. A fixture test first
// adds its devices to cameras_ and then calls Build(), which creates the screen and runs frames
// until a picture is live. The helpers share the raw controller_ and rect_ pointers, so Camera()
// is usable only after Build(). The watermark stamp is checked twice: through a saved PNG decoded
// again, and directly on textures in a plain test that needs no world.
class CameraControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.trace().KeepLines(true);
    // The world is given pointers to the fixture's own members, so devices a test adds to cameras_
    // later are the ones the controller finds.
    world_.services().Provide<capture::CameraService>(&cameras_);
    world_.services().Provide<device::PermissionService>(&permissions_);
    world_.AddTicker(&cameras_);
    world_.AddTicker(&permissions_);
  }
  void TearDown() override {
    // Both tickers are members declared after world_ and so die before it; taking them off here
    // leaves no dead pointer in the world's ticker list.
    world_.RemoveTicker(&cameras_);
    world_.RemoveTicker(&permissions_);
  }
  // The image sits inside imageParent, so the two corrections land on different transforms: the
  // turn is read from the image's own rect_, the front camera's mirroring from the parent's scale.
  // All references are set inside the Build callback, before the first frame runs.
  DeviceCameraController& Build() {
    world_.Build([&] {
      auto& screen = world_.CreateRoot("webcam");
      screen.AddComponent<ui::RectTransform>();
      controller_ = &screen.AddComponent<DeviceCameraController>();
      auto& parent = screen.AddChild("imageParent");
      controller_->imageParent = &parent.AddComponent<ui::RectTransform>();
      auto& image = parent.AddChild("image");
      rect_ = &image.AddComponent<ui::RectTransform>();
      controller_->image = &image.AddComponent<ui::RawImage>();
      controller_->imageFitter = &image.AddComponent<ui::RatioFitter>();
    });
    for (int i = 0; i < 12; ++i) world_.Frame();  // permission, set-up, first picture
    return *controller_;
  }
  std::string Camera() const { return controller_->ActiveCamera()->deviceName(); }

  // Declared first because cameras_ takes the address of this world's trace when it is
  // constructed.
  engine::World world_;
  capture::SimulatedCameraService cameras_{&world_.trace()};
  device::SimulatedPermissionService permissions_;
  DeviceCameraController* controller_ = nullptr;
  ui::RectTransform* rect_ = nullptr;
};

// One camera per case, with one correction at a time: a capture turned by 90 is shown at -90, a
// flipped one gets a uv rect that starts at y 1 with height -1, and a front camera gets a parent
// scale of -1. The expected ratio is not plain width over height: 1920 by 1080 is about 1.78 and
// 640 by 480 about 1.33, yet both expect 1.5.
TEST_F(CameraControllerTest, EachFrameCorrectsRotationAspectAndFlips) {
  struct Case {
    capture::SimulatedCameraMode mode;
    bool front;
    float z, ratio;
    ui::Rect uv;
    float scaleX;
  };
  const Case cases[] = {
      {{1920, 1080, 0, false}, false, 0, 1.5f, {0, 0, 1, 1}, 1},
      {{720, 1280, 90, false}, false, -90, 0.5f, {0, 0, 1, 1}, 1},
      {{640, 480, 0, true}, false, 0, 1.5f, {0, 1, 1, -1}, 1},
      {{640, 480, 0, false}, true, 0, 1.5f, {0, 0, 1, 1}, -1},
  };
  for (const Case& c : cases) {
    SetUp();
    // Assigning a fresh service drops the previous case's device while the object keeps its
    // address, so the pointers already registered with the world still hold.
    cameras_ = capture::SimulatedCameraService(&world_.trace());
    cameras_.AddDevice({"Only", c.front}, c.mode);
    DeviceCameraController& camera = Build();
    ASSERT_TRUE(camera.ActiveCamera()) << c.mode.width;
    EXPECT_FLOAT_EQ(rect_->localEulerAngles.z, c.z);
    EXPECT_FLOAT_EQ(camera.imageFitter->ratio(), c.ratio);
    EXPECT_EQ(camera.image->uvRect, c.uv);
    EXPECT_FLOAT_EQ(camera.imageParent->scale.x, c.scaleX);
    // Destroy() only marks the object; the frame after it removes it, so the next case's Build()
    // does not share the world with an old controller.
    controller_->gameObject().Destroy();
    world_.Frame();
    TearDown();
  }
}

TEST_F(CameraControllerTest, BackFirstThenFrontMirroredAndSwitchingNeedsALivePicture) {
  cameras_.AddDevice({"Back", false});
  cameras_.AddDevice({"Front", true});
  DeviceCameraController& camera = Build();
  EXPECT_EQ(Camera(), "Back");
  EXPECT_FLOAT_EQ(camera.imageParent->scale.x, 1);
  camera.SwitchCamera();
  // The active capture changes inside SwitchCamera() itself; these frames are for the per-frame
  // correction to mirror the parent for the new camera.
  world_.Frame();
  world_.Frame();
  world_.Frame();
  EXPECT_EQ(Camera(), "Front");
  EXPECT_FLOAT_EQ(camera.imageParent->scale.x, -1);
  // True stops the capture and false starts it again, after which the image must show the live
  // capture.
  camera.SwitchOnOffCamera(true);
  EXPECT_FALSE(camera.ActiveCamera()->isPlaying());
  camera.SwitchCamera();  // stopped: nothing
  EXPECT_EQ(Camera(), "Front");
  camera.SwitchOnOffCamera(false);
  EXPECT_TRUE(camera.ActiveCamera()->isPlaying());
  EXPECT_EQ(camera.image->texture, camera.ActiveCamera());
}

// A lone device is both the first and the last of the list, so the controller holds two captures
// of it: the device name stays the same while the capture object differs, and the one left behind
// must stop.
TEST_F(CameraControllerTest, OneCameraServesAsBothFrontAndBack) {
  cameras_.AddDevice({"Only", false});
  DeviceCameraController& camera = Build();
  auto first = camera.ActiveCamera();
  camera.SwitchCamera();
  EXPECT_NE(camera.ActiveCamera(), first) << "the other capture of the same camera";
  EXPECT_EQ(Camera(), "Only");
  EXPECT_FALSE(first->isPlaying());
}

// Decoded RGBA rows, top first.
std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& png) {
  // Failure at either step comes back as an empty vector, which the caller's size check turns into
  // a test failure. The decoder reads png in place, so that buffer must live until the context is
  // freed.
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  std::vector<uint8_t> out;
  size_t size = 0;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    out.resize(size);
    if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, 0) != 0) out.clear();
  }
  spng_ctx_free(ctx);
  return out;
}

// The saved photo is the frame the screen froze on, in the capture's own orientation, plus the
// watermark; the frozen picture on screen carries no watermark.
TEST_F(CameraControllerTest, SavedPhotoIsTheFrozenFrameWithTheWatermark) {
  constexpr int kW = 320, kH = 240, kMarkW = 16, kMarkH = 8;
  // The saver owns the store; this raw pointer is only for looking inside and is good as long as
  // saver lives.
  auto* store = new device::MemoryGalleryStore;
  device::GallerySaver saver(world_, std::unique_ptr<device::GalleryStore>(store));
  world_.services().Provide(&saver);
  cameras_.AddDevice({"Back", false}, {kW, kH, 90, true});  // shown turned and flipped
  DeviceCameraController& camera = Build();
  auto mark = std::make_shared<capture::Rgba32Texture>(kMarkW, kMarkH);
  // The three colour values cover different sums: red 40 usually just adds, green 0 changes
  // nothing, and blue 250 is capped at 255 for any picture value above 5. Alpha 0 leaves the
  // photo's alpha as it was.
  mark->SetPixels32(std::vector<ui::Color32>(kMarkW * kMarkH, ui::Color32{40, 0, 250, 0}));
  camera.watermarkTexture = mark;
  camera.TakePhoto();
  for (int i = 0; i < 12; ++i) world_.Frame();
  ASSERT_FALSE(camera.ActiveCamera()->isPlaying());
  // The image must have moved from the live capture to a separate frozen texture, which is what
  // the saved file is compared with.
  ASSERT_NE(camera.image->texture, camera.ActiveCamera());
  const uint8_t* shown = camera.image->texture->PixelData();
  auto file = store->Find("/memory/Pictures/GalleryTest/Image.png");
  ASSERT_TRUE(file && shown);
  std::vector<uint8_t> saved = DecodePng(*file);
  ASSERT_EQ(saved.size(), static_cast<size_t>(kW) * kH * 4);
  auto at = camera::WatermarkPosition(kW, kH, kMarkW, kMarkH);
  int stamped = 0, wrong = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint8_t* view = shown + (static_cast<size_t>(y) * kW + x) * 4;
      // Texture rows run from the bottom up and PNG rows from the top down, so texture row 0 is
      // compared with PNG row 239.
      const uint8_t* png = saved.data() + (static_cast<size_t>(kH - 1 - y) * kW + x) * 4;
      bool inside = x >= at.x && x < at.x + kMarkW && y >= at.y && y < at.y + kMarkH;
      stamped += inside;
      const uint8_t add[4] = {40, 0, 250, 0};
      for (int ch = 0; ch < 4; ++ch) {
        int expected = inside ? std::min(255, view[ch] + add[ch]) : view[ch];
        wrong += png[ch] != expected;
      }
    }
  }
  // Finding all 16 * 8 = 128 pixels shows that the whole mark lies inside the photo, so no part of
  // it escaped the comparison.
  EXPECT_EQ(stamped, kMarkW * kMarkH);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(store->size(), 1u);
}

TEST(Watermark, StampAddsColourKeepsAlphaAndStaysInsideThePhoto) {
  EXPECT_EQ(camera::WatermarkPosition(640, 480, 64, 32).x, 35);
  EXPECT_EQ(camera::WatermarkPosition(640, 480, 64, 32).y, 15);
  EXPECT_EQ(camera::WatermarkPosition(1280, 720, 200, 100).x, 31);
  EXPECT_EQ(camera::WatermarkPosition(1280, 720, 200, 100).y, 7);
  struct Case {
    int photoW, photoH, markW, markH;
    ui::Color32 mark;
  };
  const Case cases[] = {
      {640, 480, 64, 32, {0, 0, 0, 0}},        // black adds nothing
      {640, 480, 64, 32, {255, 255, 255, 0}},  // white saturates
      {100, 100, 90, 90, {40, 40, 40, 255}},   // cut to what lies inside
  };
  for (const Case& c : cases) {
    capture::Rgba32Texture photo(c.photoW, c.photoH), mark(c.markW, c.markH);
    photo.SetPixels32(std::vector<ui::Color32>(static_cast<size_t>(c.photoW) * c.photoH,
                                               ui::Color32{100, 150, 200, 128}));
    mark.SetPixels32(std::vector<ui::Color32>(static_cast<size_t>(c.markW) * c.markH, c.mark));
    camera::StampWatermark(photo, mark);
    auto at = camera::WatermarkPosition(c.photoW, c.photoH, c.markW, c.markH);
    auto pixel = [&](int x, int y) {
      const uint8_t* p = photo.data().data() + (static_cast<size_t>(y) * c.photoW + x) * 4;
      return ui::Color32{p[0], p[1], p[2], p[3]};
    };
    ui::Color32 inside = pixel(at.x, at.y);
    // White on red 100 would be 355 and is capped at 255; the grey mark on blue 200 gives 240.
    EXPECT_EQ(inside.r, std::min(255, 100 + c.mark.r));
    EXPECT_EQ(inside.b, std::min(255, 200 + c.mark.b));
    EXPECT_EQ(inside.a, 128) << "the photo's alpha stays";
    EXPECT_EQ(pixel(at.x - 1, at.y), (ui::Color32{100, 150, 200, 128}));
    // The far corner is stamped only if the mark reaches both edges. In the 640 by 480 cases the
    // mark ends at x 35 + 64 = 99, so the corner keeps its 100.
    EXPECT_EQ(pixel(c.photoW - 1, c.photoH - 1).r,
              at.x + c.markW >= c.photoW && at.y + c.markH >= c.photoH
                  ? std::min(255, 100 + c.mark.r)
                  : 100);
  }
}

}  // namespace
