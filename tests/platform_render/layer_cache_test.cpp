// Drawing again only where the picture can differ, over a cached layer of what did not change:
// the picture equals a full redraw pixel for pixel while things move, fade and change under
// others, and a frame that changes nothing draws nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../support/place_widget.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace render {
namespace {

using ui::Place;

std::vector<uint8_t> Pixels(Renderer& r) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r.sdl(), &w, &h);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  EXPECT_EQ(SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4),
            0);
  return pixels;
}

// A soft gradient with see-through parts, so blending over it shows any difference.
std::shared_ptr<ui::Sprite> Gradient(int w, int h) {
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->width = w;
  sprite->height = h;
  sprite->pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = sprite->pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = 180;
      p[3] = static_cast<uint8_t>(60 + (x + y) % 190);
    }
  }
  return sprite;
}

// A camera-like picture whose pixels change in place: the same texture, a new version.
class LivePicture : public ui::Texture {
 public:
  LivePicture() : pixels_(8 * 8 * 4, 200) {}
  int width() const override { return 8; }
  int height() const override { return 8; }
  const uint8_t* PixelData() const override { return pixels_.data(); }
  uint64_t version() const override { return version_; }
  void Change(uint8_t value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
    ++version_;
  }

 private:
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

TEST(LayerCache, LayeredPicturesEqualFullRedraws) {
  engine::World world;
  auto& root = world.CreateRoot("Canvas");
  Place(root, {0, 0, 1080, 1920});
  auto gradient = Gradient(64, 96);
  Place(root.AddChild("frame"), {0, 0, 1080, 1920}).gameObject().AddComponent<ui::Image>().sprite =
      gradient;
  auto& under = Place(root.AddChild("under"), {100, 300, 500, 400});
  auto& underImage = under.gameObject().AddComponent<ui::Image>();
  underImage.color = {0.9f, 0.3f, 0.2f, 0.6f};
  auto& label = Place(root.AddChild("label"), {80, 800, 900, 200});
  auto& text = label.gameObject().AddComponent<ui::Text>();
  text.text = "3:07 PM";
  text.fontSize = 120;
  auto& cloud = Place(root.AddChild("cloud"), {300, 1100, 480, 320});
  cloud.gameObject().AddComponent<ui::Image>().sprite = Gradient(30, 20);
  auto& turned = Place(root.AddChild("turned"), {700, 400, 200, 120});
  turned.localEulerAngles.z = 30;
  turned.gameObject().AddComponent<ui::Image>().sprite = Gradient(20, 12);
  auto live = std::make_shared<LivePicture>();
  Place(root.AddChild("camera"), {650, 1500, 300, 300})
      .gameObject()
      .AddComponent<ui::RawImage>()
      .texture = live;
  auto& ripple = Place(root.AddChild("ripple"), {400, 1200, 200, 200});
  auto& rippleImage = ripple.gameObject().AddComponent<ui::Image>();
  rippleImage.sprite = gradient;

  std::string error;
  auto layered = Renderer::CreateOffscreen(540, 960, &error);
  auto full = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(layered && full) << error;
  full->cacheLayers = false;
  size_t mostCached = 0;
  long fewestPixels = 540 * 960;
  for (int frame = 0; frame < 40; ++frame) {
    // The ripple on top moves and fades every frame; under the rest, a rect moves for a while
    // (frames 10 to 19), the text changes once, a turned sprite turns on and the picture's
    // pixels change; frames 30 on change nothing.
    if (frame < 30) {
      ripple.position.x = 400 + static_cast<float>(frame) * 3.3f;
      rippleImage.color.a = 0.3f + 0.02f * static_cast<float>(frame);
    }
    if (frame >= 10 && frame < 20) under.position.y = 300 + static_cast<float>(frame) * 7.5f;
    if (frame == 25) text.text = "3:08 PM";
    if (frame >= 20 && frame < 24) turned.localEulerAngles.z += 7;
    if (frame == 27) live->Change(40);
    bool drawn = layered->Draw(world);
    full->Draw(world);
    ASSERT_EQ(Pixels(*layered), Pixels(*full)) << "frame " << frame;
    EXPECT_EQ(drawn, frame < 30) << "frame " << frame;
    mostCached = std::max(mostCached, layered->cachedSteps());
    if (drawn) fewestPixels = std::min(fewestPixels, layered->lastDrawnPixels());
  }
  EXPECT_GE(mostCached, 4u) << "the unchanged start of the picture was never cached";
  EXPECT_LT(fewestPixels, 540 * 960 / 4) << "a moving ripple redrew most of the picture";
  // A lost picture is drawn again in full, and still the same.
  layered->Invalidate();
  EXPECT_TRUE(layered->Draw(world));
  EXPECT_EQ(Pixels(*layered), Pixels(*full));
}

// A phone's frame over a playing video: the frame is see-through over the picture but for a
// soft rim it lies on, the picture is opaque and fills the screen's width; each frame draws
// only the picture and the frame's rim round it, and shows what a full redraw shows.
TEST(LayerCache, AFrameOverAPlayingVideoEqualsFullRedraws) {
  engine::World world;
  auto& root = world.CreateRoot("Canvas");
  Place(root, {0, 0, 1080, 1920});
  Place(root.AddChild("wallpaper"), {0, 0, 1080, 1920})
      .gameObject()
      .AddComponent<ui::Image>()
      .color = {0.2f, 0.4f, 0.9f, 1};
  // A video's picture: rows from the top, so copied as it is.
  class VideoFrame : public LivePicture {
    bool RowsFromTop() const override { return true; }
  };
  auto live = std::make_shared<VideoFrame>();
  auto& video = Place(root.AddChild("video"), {60, 700, 960, 540}).gameObject();
  video.AddComponent<ui::Image>().picture = live;
  // 540 x 960 like the window, so it is drawn unscaled: a soft opaque rim 70 pixels wide
  // round a hole, blended over the picture's edges.
  auto frame = std::make_shared<ui::Sprite>();
  frame->width = 540, frame->height = 960;
  frame->pixels.assign(static_cast<size_t>(540) * 960 * 4, 0);
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 540; ++x) {
      int edge = std::min(std::min(x, 539 - x), std::min(y, 959 - y));
      uint8_t* p = frame->pixels.data() + (static_cast<size_t>(y) * 540 + x) * 4;
      p[0] = 30, p[1] = 200, p[2] = 170;
      p[3] = edge < 40 ? 255 : edge < 70 ? static_cast<uint8_t>((70 - edge) * 8) : 0;
    }
  }
  Place(root.AddChild("frame"), {0, 0, 1080, 1920}).gameObject().AddComponent<ui::Image>().sprite =
      frame;

  std::string error;
  auto layered = Renderer::CreateOffscreen(540, 960, &error);
  auto full = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(layered && full) << error;
  full->cacheLayers = false;
  for (int step = 0; step < 12; ++step) {
    live->Change(static_cast<uint8_t>(20 * step));
    ASSERT_TRUE(layered->Draw(world)) << step;
    full->Draw(world);
    ASSERT_EQ(Pixels(*layered), Pixels(*full)) << "step " << step;
  }
  EXPECT_EQ(layered->lastDrawnPixels(), 480 * 270) << "only the picture is drawn again";
}

// A destroyed texture (a picture replaced by a new one) does not make the whole picture
// unknown: only where the picture lies (100 x 100 window pixels) is drawn again.
TEST(LayerCache, AReplacedPictureIsDrawnAgainOnlyWhereItLies) {
  engine::World world;
  auto& root = world.CreateRoot("Canvas");
  Place(root, {0, 0, 1080, 1920});
  Place(root.AddChild("frame"), {0, 0, 1080, 1920}).gameObject().AddComponent<ui::Image>().color =
      ui::Color::Green;
  auto& picture =
      Place(root.AddChild("picture"), {100, 100, 200, 200}).gameObject().AddComponent<ui::Image>();
  std::string error;
  auto layered = Renderer::CreateOffscreen(540, 960, &error);
  auto full = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(layered && full) << error;
  full->cacheLayers = false;
  for (int frame = 0; frame < 8; ++frame) {
    picture.sprite = Gradient(16 + frame, 16);
    ASSERT_TRUE(layered->Draw(world)) << frame;
    full->Draw(world);
    ASSERT_EQ(Pixels(*layered), Pixels(*full)) << "frame " << frame;
    if (frame > 0) {
      EXPECT_LE(layered->lastDrawnPixels(), 100 * 100) << "frame " << frame;
    }
  }
}

// A slider's handle creeping by fractions of a pixel: while SDL's software renderer lands it on
// the same whole pixels the picture does not change and nothing is drawn, and the picture kept
// stays the one a full redraw makes.
TEST(LayerCache, SubPixelMovesDrawOnlyWhenThePixelsChange) {
  engine::World world;
  auto& root = world.CreateRoot("Canvas");
  Place(root, {0, 0, 1080, 1920});
  Place(root.AddChild("frame"), {0, 0, 1080, 1920}).gameObject().AddComponent<ui::Image>().sprite =
      Gradient(64, 96);
  auto& bar = Place(root.AddChild("bar"), {100, 600, 880, 60});
  auto& slider = bar.gameObject().AddComponent<ui::Slider>();

  std::string error;
  auto layered = Renderer::CreateOffscreen(540, 960, &error);
  auto full = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(layered && full) << error;
  full->cacheLayers = false;
  ASSERT_TRUE(layered->Draw(world));
  int drawn = 0;
  const int frames = 60;
  for (int frame = 1; frame <= frames; ++frame) {
    // A twentieth of a window pixel a frame (the canvas is twice the window): three pixels,
    // each drawn once.
    slider.SetValue(static_cast<float>(frame) * 0.1f / 880);
    if (layered->Draw(world)) ++drawn;
    full->Draw(world);
    ASSERT_EQ(Pixels(*layered), Pixels(*full)) << "frame " << frame;
  }
  EXPECT_GT(drawn, 0) << "the moves never reached the next pixel";
  EXPECT_LE(drawn, 3) << "frames whose pixels did not change were drawn";
}

// One colour, every pixel opaque.
std::shared_ptr<ui::Sprite> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->width = w;
  sprite->height = h;
  for (int i = 0; i < w * h; ++i) sprite->pixels.insert(sprite->pixels.end(), {r, g, b, 255});
  return sprite;
}

// A star turning under an opaque picture (a video over its loading overlay, a wallpaper without
// see-through pixels) changes no pixel: no frame is drawn for it; once the picture fades, the
// star shows through again.
TEST(LayerCache, WhatAnOpaquePictureCoversIsNotDrawn) {
  for (bool live : {true, false}) {
    SCOPED_TRACE(live ? "a live picture" : "an opaque sprite");
    engine::World world;
    auto& root = world.CreateRoot("Canvas");
    Place(root, {0, 0, 1080, 1920});
    Place(root.AddChild("frame"), {0, 0, 1080, 1920})
        .gameObject()
        .AddComponent<ui::Image>()
        .sprite = Gradient(64, 96);
    auto& star = Place(root.AddChild("star"), {400, 800, 200, 200});
    star.gameObject().AddComponent<ui::Image>().sprite = Gradient(20, 20);
    auto& picture =
        Place(root.AddChild("cover"), {100, 500, 880, 800}).gameObject().AddComponent<ui::Image>();
    if (live)
      picture.picture = std::make_shared<LivePicture>();
    else
      picture.sprite = Solid(440, 400, 200, 40, 40);

    std::string error;
    auto layered = Renderer::CreateOffscreen(540, 960, &error);
    auto full = Renderer::CreateOffscreen(540, 960, &error);
    ASSERT_TRUE(layered && full) << error;
    full->cacheLayers = false;
    for (int frame = 0; frame < 14; ++frame) {
      star.localEulerAngles.z = static_cast<float>(frame) * 9;
      if (frame == 10) picture.color.a = 0.5f;
      bool drawn = layered->Draw(world);
      full->Draw(world);
      ASSERT_EQ(Pixels(*layered), Pixels(*full)) << "frame " << frame;
      EXPECT_EQ(drawn, frame == 0 || frame >= 10) << "frame " << frame;
    }
  }
}

// A picture fading under an opaque panel of the very same rect, its edges at half pixels (a
// wallpaper under a video screen's backdrop): SDL's software renderer draws both on the same
// whole pixels, so the fade shows nowhere and draws nothing.
TEST(LayerCache, WhatAnOpaqueFillCoversToItsHalfPixelEdgesIsNotDrawn) {
  engine::World world;
  auto& root = world.CreateRoot("Canvas");
  Place(root, {0, 0, 1080, 1920});
  const ui::Rect panel{101, 501, 879, 799};
  auto& under = Place(root.AddChild("wallpaper"), panel).gameObject().AddComponent<ui::Image>();
  under.sprite = Gradient(440, 400);
  Place(root.AddChild("backdrop"), panel).gameObject().AddComponent<ui::Image>().color =
      ui::Color::Black;

  std::string error;
  auto layered = Renderer::CreateOffscreen(540, 960, &error);
  auto full = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(layered && full) << error;
  full->cacheLayers = false;
  for (int frame = 0; frame < 6; ++frame) {
    under.color.a = 1 - static_cast<float>(frame) * 0.1f;
    bool drawn = layered->Draw(world);
    full->Draw(world);
    ASSERT_EQ(Pixels(*layered), Pixels(*full)) << "frame " << frame;
    EXPECT_EQ(drawn, frame == 0) << "frame " << frame;
  }
}

// One opaque sprite drawn faded below and whole above in the same frame: each copy is blended
// or not as it was drawn, whatever the other did with their texture.
TEST(LayerCache, AnOpaqueSpriteFadedOnceIsBlendedThere) {
  engine::World world;
  auto& root = world.CreateRoot("Canvas");
  Place(root, {0, 0, 1080, 1920});
  Place(root.AddChild("frame"), {0, 0, 1080, 1920}).gameObject().AddComponent<ui::Image>().color =
      ui::Color::White;
  auto red = Solid(100, 100, 255, 0, 0);
  auto& faded =
      Place(root.AddChild("faded"), {0, 0, 200, 200}).gameObject().AddComponent<ui::Image>();
  faded.sprite = red;
  faded.color.a = 0.5f;
  Place(root.AddChild("whole"), {400, 0, 200, 200}).gameObject().AddComponent<ui::Image>().sprite =
      red;
  std::string error;
  auto renderer = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(renderer) << error;
  ASSERT_TRUE(renderer->Draw(world));
  std::vector<uint8_t> pixels = Pixels(*renderer);
  auto at = [&](int x, int y) { return pixels.data() + (static_cast<size_t>(y) * 540 + x) * 4; };
  EXPECT_NEAR(at(50, 50)[1], 128, 2) << "the faded copy is not blended over the white";
  EXPECT_EQ(at(250, 50)[0], 255);
  EXPECT_EQ(at(250, 50)[1], 0);
}

}  // namespace
}  // namespace render
