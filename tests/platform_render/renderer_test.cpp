// Offscreen drawing, checked pixel by pixel: rects, text, radial fill, PNG round trips.
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/engine/world.h"
#include "platform/png/png_encoder.h"
#include "platform/render/picture_cache.h"
#include "platform/render/sprite_loader.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mask.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace render {
namespace {

struct Pixel {
  int r, g, b, a;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

std::filesystem::path TempDir() {
  auto dir =
      std::filesystem::temp_directory_path() / ("tp_render_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Draws, saves to PNG and reads it back through LoadSprite: the round trip is under test too.
struct Shot {
  std::shared_ptr<const ui::Sprite> sprite;
  Pixel At(int x, int y) const {
    const uint8_t* p = sprite->pixels.data() + (static_cast<size_t>(y) * sprite->width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  int Count(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y));
    return n;
  }
};

Shot Capture(Renderer& r, const engine::World& world, const std::string& name) {
  r.Draw(world);
  std::string error;
  auto path = (TempDir() / (name + ".png")).string();
  EXPECT_TRUE(r.SavePng(path, &error)) << error;
  auto load = LoadSprite(path);
  EXPECT_TRUE(load) << load.error;
  return {load.sprite};
}

ui::RectTransform& Place(engine::GameObject& o, ui::Rect r) {
  auto& rt = o.AddComponent<ui::RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.position = {r.x, r.y};
  rt.size = {r.width, r.height};
  return rt;
}

std::unique_ptr<Renderer> Offscreen(int w, int h) {
  std::string error;
  auto r = Renderer::CreateOffscreen(w, h, &error);
  EXPECT_TRUE(r) << error;
  return r;
}

TEST(OffscreenRenderer, ColouredRectLandsOnItsPixelsWithAlphaAndLetterbox) {
  engine::World world;
  auto& root = world.CreateRoot("root");
  // Canvas (200, 400) to (600, 800) is window (100, 200) to (300, 400) at 540 x 960.
  Place(root.AddChild("red"), {200, 400, 400, 400}).gameObject().AddComponent<ui::Image>().color =
      ui::Color::Red;
  auto& half = root.AddChild("half");
  Place(half, {600, 400, 200, 200}).alpha = 0.5f;
  half.AddComponent<ui::Image>().color = ui::Color::Green;
  auto& hidden = root.AddChild("hidden", false);
  Place(hidden, {0, 0, 1080, 1920});
  hidden.AddComponent<ui::Image>().color = ui::Color::White;

  auto r = Offscreen(540, 960);
  Shot shot = Capture(*r, world, "rect");
  ASSERT_TRUE(shot.sprite);
  ASSERT_EQ(shot.sprite->width, 540);
  EXPECT_EQ(shot.At(100, 200), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(shot.At(299, 399), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(shot.At(320, 250), (Pixel{0, 128, 0, 255})) << "half alpha green over black";
  EXPECT_EQ(shot.At(99, 200), (Pixel{0, 0, 0, 255})) << "just outside: the black canvas";
  EXPECT_EQ(shot.At(100, 400), (Pixel{0, 0, 0, 255}));

  // A wider window letterboxes: the same rect moves right by the bar, the bar is not black.
  auto wide = Offscreen(740, 960);
  Shot boxed = Capture(*wide, world, "boxed");
  ASSERT_TRUE(boxed.sprite);
  EXPECT_EQ(boxed.At(200, 200), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(boxed.At(199, 200), (Pixel{0, 0, 0, 255}));
  Pixel bar = boxed.At(50, 500);
  EXPECT_NE(bar, (Pixel{0, 0, 0, 255}));
  EXPECT_LT(bar.r + bar.g + bar.b, 3 * 80) << "the bars are dark";
}

// The graphic hidden hides only the mask's own image: a child wider than the mask (the phone
// screen's video) is still cut at its edge.
TEST(OffscreenRenderer, MaskClipsItsChildrenWhetherItsGraphicShowsOrNot) {
  engine::World world;
  auto& screen = world.CreateRoot("screen");
  // Canvas (200, 400) to (600, 800): window (100, 200) to (300, 400).
  Place(screen, {200, 400, 400, 400});
  screen.AddComponent<ui::Image>().color = ui::Color::Red;
  auto& mask = screen.AddComponent<ui::Mask>();
  auto& video = screen.AddChild("video");
  Place(video, {-200, 200, 1080, 400});  // canvas (0, 600) to (1080, 1000): past every edge
  video.AddComponent<ui::Image>().color = ui::Color::Green;

  auto r = Offscreen(540, 960);
  Shot clipped = Capture(*r, world, "mask_on");
  EXPECT_EQ(clipped.At(150, 250), (Pixel{255, 0, 0, 255})) << "the mask's own image";
  EXPECT_EQ(clipped.At(150, 350), (Pixel{0, 255, 0, 255})) << "the child inside the mask";
  EXPECT_EQ(clipped.At(50, 350), (Pixel{0, 0, 0, 255})) << "the child cut at the mask's side";
  EXPECT_EQ(clipped.At(150, 450), (Pixel{0, 0, 0, 255})) << "and below it";

  mask.showMaskGraphic = false;
  Shot hidden = Capture(*r, world, "mask_off");
  EXPECT_EQ(hidden.At(150, 250), (Pixel{0, 0, 0, 255})) << "no mask graphic";
  EXPECT_EQ(hidden.At(150, 350), (Pixel{0, 255, 0, 255})) << "the child inside the mask";
  EXPECT_EQ(hidden.At(50, 350), (Pixel{0, 0, 0, 255})) << "still cut at the mask's side";
  EXPECT_EQ(hidden.At(150, 450), (Pixel{0, 0, 0, 255})) << "and below it";
}

// A video's picture: rows from the top, red above blue, alpha zero unless asked.
class TopRowsPicture : public ui::Texture {
 public:
  explicit TopRowsPicture(uint8_t alpha = 0) : pixels_(8 * 4 * 4, 0) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
      pixels_[i + (i < pixels_.size() / 2 ? 0 : 2)] = 255;
      pixels_[i + 3] = alpha;
    }
  }
  int width() const override { return 8; }
  int height() const override { return 4; }
  const uint8_t* PixelData() const override { return pixels_.data(); }
  uint64_t version() const override { return version_; }
  bool RowsFromTop() const override { return true; }
  bool BlueFirst() const override { return blueFirst; }
  void ShownAt(int w, int h) override { shown = {w, h}; }
  bool blueFirst = false;
  void Change() { ++version_; }
  std::pair<int, int> shown;

 private:
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

// An image's picture stands upright, fitted and opaque, is told the window pixels it covers,
// and the output is drawn again only when the picture has changed.
TEST(OffscreenRenderer, AnImagesPictureIsDrawnUprightOpaqueAndOnlyWhenItChanges) {
  engine::World world;
  auto& screen = world.CreateRoot("screen");
  // Canvas (200, 400) to (600, 800): window (100, 200) to (300, 400); the 2:1 picture fits
  // into window rows 250 to 350.
  Place(screen, {200, 400, 400, 400});
  auto& image = screen.AddComponent<ui::Image>();
  image.preserveAspect = true;
  auto picture = std::make_shared<TopRowsPicture>();
  image.picture = picture;
  auto r = Offscreen(540, 960);
  Shot shot = Capture(*r, world, "picture");
  // Copied, not blended: even its alpha replaces what was under it.
  EXPECT_EQ(shot.At(200, 260), (Pixel{255, 0, 0, 0})) << "the top rows at the top";
  EXPECT_EQ(shot.At(200, 340), (Pixel{0, 0, 255, 0})) << "the bottom rows below";
  EXPECT_EQ(shot.At(200, 240), (Pixel{0, 0, 0, 255})) << "fitted: nothing above it";
  EXPECT_EQ(picture->shown, (std::pair{200, 100}));
  EXPECT_FALSE(r->Draw(world)) << "nothing changed";
  picture->Change();
  EXPECT_TRUE(r->Draw(world)) << "a new picture";
  EXPECT_LE(r->lastDrawnPixels(), 202 * 102) << "only where it lies";
  // The same bytes read blue, green, red: the first channel is blue now.
  picture->blueFirst = true;
  picture->Change();
  EXPECT_EQ(Capture(*r, world, "picture_bgra").At(200, 260), (Pixel{0, 0, 255, 0}));
}

// An opaque BGRA picture drawn into a window of 24-bit depth (XRGB8888) takes the window's own
// format, whose bytes are the same: its colours stay, whole and faded.
TEST(PictureCache, AnOpaqueBgraPictureIsCopiedInAWindowsXrgbFormatWithItsColours) {
  struct VideoLike : TopRowsPicture {
    VideoLike() : TopRowsPicture(255) { blueFirst = true; }
    bool Opaque() const override { return true; }
  };
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  {
    VideoLike picture;
    PictureCache cache(sdl, SDL_PIXELFORMAT_RGB888);
    SDL_Texture* texture = cache.Get(picture);
    ASSERT_NE(texture, nullptr);
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    EXPECT_EQ(format, Uint32{SDL_PIXELFORMAT_RGB888});
    auto pixel = [&](int y) {
      Uint8 r = 0, g = 0, b = 0;
      auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
      SDL_GetRGB(reinterpret_cast<Uint32*>(row)[0], surface->format, &r, &g, &b);
      return std::vector<int>{r, g, b};
    };
    for (Uint8 alpha : {Uint8{255}, Uint8{128}}) {
      SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
      SDL_RenderClear(sdl);
      SDL_SetTextureBlendMode(texture, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(texture, alpha);
      SDL_RenderCopy(sdl, texture, nullptr, nullptr);
      SDL_RenderPresent(sdl);
      // The first byte is blue: the top rows blue, the bottom ones red.
      EXPECT_NEAR(pixel(0)[2], alpha, 1) << int{alpha};
      EXPECT_EQ(pixel(0)[0], 0) << int{alpha};
      EXPECT_NEAR(pixel(3)[0], alpha, 1) << int{alpha};
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

// A raw image of rows from the top stands upright as they are, and its UV rect turns it over
// just as it does a picture of rows from the bottom.
TEST(OffscreenRenderer, ARawImageOfTopRowsStandsUprightAndFollowsItsUvRect) {
  engine::World world;
  auto& screen = world.CreateRoot("screen");
  Place(screen, {200, 400, 400, 200});  // window (100, 200) to (300, 300)
  auto& raw = screen.AddComponent<ui::RawImage>();
  raw.texture = std::make_shared<TopRowsPicture>(255);
  auto r = Offscreen(540, 960);
  Shot upright = Capture(*r, world, "raw_top_rows");
  EXPECT_EQ(upright.At(200, 210).r, 255) << "red at the top";
  EXPECT_EQ(upright.At(200, 290).b, 255) << "blue below";
  raw.uvRect = {0, 1, 1, -1};
  Shot over = Capture(*r, world, "raw_top_rows_over");
  EXPECT_EQ(over.At(200, 210).b, 255) << "turned over: blue at the top";
  EXPECT_EQ(over.At(200, 290).r, 255);
}

TEST(OffscreenRenderer, TextDrawsInsideItsRect) {
  engine::World world;
  auto& label = world.CreateRoot("label");
  Place(label, {100, 100, 800, 200});
  auto& text = label.AddComponent<ui::Text>();
  text.text = "Hello";
  text.fontSize = 80;
  text.color = ui::Color::White;
  auto r = Offscreen(540, 960);
  Shot shot = Capture(*r, world, "text");
  ASSERT_TRUE(shot.sprite);
  EXPECT_TRUE(r->fontError().empty()) << r->fontError();
  auto lit = [](Pixel p) { return p.r > 128; };
  EXPECT_GT(shot.Count(50, 50, 450, 150, lit), 200) << "glyph pixels inside the label's rect";
  EXPECT_EQ(shot.Count(0, 160, 540, 960, lit), 0) << "nothing below it";
}

TEST(OffscreenRenderer, RadialFillCoversItsShareOfTheRect) {
  struct Case {
    float fill;
    double share;
  };
  // The fill sweeps an angle, not an area: on this 2:1 rect an eighth of the turn reaches only
  // halfway to the corner and covers a sixteenth.
  for (const Case& c :
       {Case{0.5f, 0.5}, Case{0.25f, 0.25}, Case{0.125f, 0.0625}, Case{1.0f, 1.0}}) {
    SCOPED_TRACE(c.fill);
    engine::World world;
    auto& ring = world.CreateRoot("ring");
    Place(ring, {0, 0, 800, 400});  // not square: the corners must be part of the fill
    auto& image = ring.AddComponent<ui::Image>();
    image.color = ui::Color::Yellow;
    image.fillMethod = ui::FillMethod::Radial360;
    image.fillAmount = c.fill;
    auto r = Offscreen(540, 960);
    Shot shot = Capture(*r, world, "radial");
    ASSERT_TRUE(shot.sprite);
    int covered = shot.Count(0, 0, 400, 200, [](Pixel p) { return p.r > 128; });
    EXPECT_NEAR(covered / (400.0 * 200.0), c.share, 0.01);
    if (c.fill == 0.5f) {
      EXPECT_GT(shot.At(300, 100).r, 128) << "clockwise from the top: the right half first";
      EXPECT_LT(shot.At(100, 100).r, 128);
    }
  }
}

TEST(OffscreenRenderer, SpritesAreTintedAndFilledHorizontally) {
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->width = 2;
  sprite->height = 1;
  sprite->pixels = {255, 255, 255, 255, 0, 0, 255, 255};  // white | blue
  engine::World world;
  auto& o = world.CreateRoot("bar");
  Place(o, {0, 0, 400, 200});
  auto& image = o.AddComponent<ui::Image>();
  image.sprite = sprite;
  image.color = ui::Color::Red;
  image.fillMethod = ui::FillMethod::Horizontal;
  image.fillAmount = 0.5f;
  auto r = Offscreen(540, 960);
  Shot shot = Capture(*r, world, "sprite");
  ASSERT_TRUE(shot.sprite);
  EXPECT_EQ(shot.At(50, 50), (Pixel{255, 0, 0, 255})) << "white texel tinted red";
  EXPECT_EQ(shot.At(150, 50), (Pixel{0, 0, 0, 255})) << "the unfilled half, and not squashed blue";
}

TEST(OffscreenRenderer, SpritesTurnAboutTheirPivot) {
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->width = 2;
  sprite->height = 1;
  sprite->pixels = {255, 255, 255, 255, 0, 0, 255, 255};  // white | blue
  auto r = Offscreen(540, 960);
  // The canvas square (200, 200) to (400, 400) is the window's (100, 100) to (200, 200).
  const struct {
    float angle;
    Pixel top, bottom, left, right;
  } cases[] = {
      {0, {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}},
      {90, {0, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
      {-90, {255, 255, 255, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    engine::World world;
    auto& o = world.CreateRoot("disc");
    auto& rt = Place(o, {300, 300, 200, 100});
    rt.pivot = {0.5f, 0.5f};
    rt.localEulerAngles = {0, 0, c.angle};
    o.AddComponent<ui::Image>().sprite = sprite;
    Shot shot = Capture(*r, world, "turned_" + std::to_string(static_cast<int>(c.angle)));
    ASSERT_TRUE(shot.sprite);
    EXPECT_EQ(shot.At(150, 105), c.top) << c.angle;
    EXPECT_EQ(shot.At(150, 195), c.bottom) << c.angle;
    EXPECT_EQ(shot.At(105, 150), c.left) << c.angle;
    EXPECT_EQ(shot.At(195, 150), c.right) << c.angle;
  }
}

TEST(OffscreenRenderer, ParticlesDrawAroundTheRectCentre) {
  engine::World world;
  auto& o = world.CreateRoot("sparkles");
  Place(o, {440, 860, 200, 200});
  auto& fx = o.AddComponent<ui::ParticleEffect>();
  fx.speed = 0;  // every dot stays at the centre
  fx.startSize = 40;
  fx.rate = 60;
  world.Frame();
  ASSERT_FALSE(fx.particles().empty());
  auto r = Offscreen(540, 960);
  Shot shot = Capture(*r, world, "particles");
  ASSERT_TRUE(shot.sprite);
  EXPECT_GT(shot.At(270, 480).r, 100);
  EXPECT_EQ(shot.At(270, 400).r, 0);
}

// SDL_image's JPEG writer, from the library the sprite loader loads itself: the app links none.
using SaveJpg = decltype(&IMG_SaveJPG);
SaveJpg JpegWriter() {
  void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  return library ? reinterpret_cast<SaveJpg>(dlsym(library, "IMG_SaveJPG")) : nullptr;
}

TEST(SpriteLoading, DecodesJpegAndPngOnWorkerThreads) {
  // A 4 x 2 picture, left half green, right half blue, saved both ways.
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 8; ++i) pixels.insert(pixels.end(), {0, 255, 0, 255});
  for (int y = 0; y < 2; ++y) {
    for (int x = 2; x < 4; ++x) pixels[(y * 4 + x) * 4 + 1] = 0, pixels[(y * 4 + x) * 4 + 2] = 255;
  }
  auto png = (TempDir() / "pic.png").string(), jpg = (TempDir() / "pic.jpg").string();
  std::string error;
  ASSERT_TRUE(png::Save(png, {.width = 4, .height = 2, .pixels = pixels}, error)) << error;
  SaveJpg saveJpg = JpegWriter();
  ASSERT_TRUE(saveJpg) << dlerror();
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 4, 2, 32, 16, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  ASSERT_EQ(saveJpg(s, jpg.c_str(), 100), 0);
  SDL_FreeSurface(s);

  std::vector<SpriteLoad> loads(8);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < loads.size(); ++i) {
    workers.emplace_back([&, i] { loads[i] = LoadSprite(i % 2 ? jpg : png); });
  }
  for (auto& t : workers) t.join();
  for (size_t i = 0; i < loads.size(); ++i) {
    ASSERT_TRUE(loads[i]) << loads[i].error;
    const ui::Sprite& sp = *loads[i].sprite;
    EXPECT_EQ(sp.name, "pic");
    ASSERT_EQ(sp.width, 4);
    ASSERT_EQ(sp.height, 2);
    if (i % 2 == 0) {
      EXPECT_EQ(sp.pixels, loads[0].sprite->pixels) << "PNG is lossless";
    }
    EXPECT_GT(sp.pixels[1], 200) << "left texel green";
    EXPECT_GT(sp.pixels[3 * 4 + 2], 200) << "right texel blue";
  }
}

TEST(SpriteLoading, BadFilesGiveOneLineErrors) {
  auto missing = LoadSprite("/nonexistent/dir/pic.png");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("/nonexistent/dir/pic.png"), std::string::npos) << missing.error;
  EXPECT_EQ(missing.error.find('\n'), std::string::npos);

  auto junk = TempDir() / "junk.png";
  FILE* f = fopen(junk.c_str(), "wb");
  ASSERT_TRUE(f);
  fputs("not a picture", f);
  fclose(f);
  auto bad = LoadSprite(junk.string());
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.error.find("junk.png"), std::string::npos) << bad.error;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xffffffff;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Damaged and oversized PNGs: one line each, and nothing of the decoder's own on stderr.
TEST(SpriteLoading, DamagedAndHugePngsAreRefusedQuietly) {
  auto good = (TempDir() / "good.png").string();
  std::vector<uint8_t> clear(4 * 2 * 4);
  std::string error;
  ASSERT_TRUE(png::Save(good, {.width = 4, .height = 2, .pixels = clear}, error)) << error;
  std::ifstream in(good, std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 33u);
  auto setSize = [](std::string bytes, uint32_t side) {
    for (int at : {16, 20}) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(side >> (24 - 8 * i));
    }
    uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(bytes.data()) + 12, 17);
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
  };
  std::string badCrc = png;
  badCrc[29] ^= 1;
  struct Case {
    std::string name, bytes, reason;
  };
  const Case cases[] = {
      {"cut.png", png.substr(0, png.size() - 20), "cannot load sprite"},
      {"crc.png", badCrc, "cannot load sprite"},
      {"huge.png", setSize(png, 16000), "is 16000 x 16000 pixels; at most 4096 a side"},
  };
  for (const auto& c : cases) {
    auto file = TempDir() / c.name;
    std::ofstream(file, std::ios::binary) << c.bytes;
    testing::internal::CaptureStderr();
    auto load = LoadSprite(file.string());
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(load) << c.name;
    EXPECT_NE(load.error.find(c.name), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(c.reason), std::string::npos) << load.error;
    EXPECT_EQ(printed, "") << c.name;
  }
}

TEST(OffscreenRenderer, BadSizeAndUnwritablePathAreErrors) {
  std::string error;
  EXPECT_FALSE(Renderer::CreateOffscreen(0, 960, &error));
  EXPECT_NE(error.find("0x960"), std::string::npos) << error;
  auto r = Offscreen(54, 96);
  engine::World world;
  r->Draw(world);
  EXPECT_FALSE(r->SavePng("/nonexistent/dir/shot.png", &error));
  EXPECT_EQ(error, "cannot save /nonexistent/dir/shot.png: No such file or directory");
}

// Two by two pixels, bottom row first: red, green below; blue, white above.
class Quad final : public ui::Texture {
 public:
  int width() const override { return 2; }
  int height() const override { return 2; }
  const uint8_t* PixelData() const override { return pixels.data(); }
  uint64_t version() const override { return 1; }
  std::vector<uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
};

TEST(OffscreenRenderer, RawImagesFollowTheirUvRectMirrorAndTurn) {
  constexpr Pixel R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
  struct Case {
    const char* name;
    ui::Rect uv;
    float parentScaleX;
    float angle;
    Pixel topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"as delivered", {0, 0, 1, 1}, 1, 0, B, W, R, G},
      {"upside down", {0, 1, 1, -1}, 1, 0, R, G, B, W},
      {"mirrored", {0, 0, 1, 1}, -1, 0, W, B, G, R},
      {"turned clockwise", {0, 0, 1, 1}, 1, -90, R, B, G, W},
  };
  auto texture = std::make_shared<Quad>();
  texture->filterMode = ui::FilterMode::Point;
  auto r = Offscreen(540, 960);
  for (const Case& c : cases) {
    engine::World world;
    auto& parent = world.CreateRoot("imageParent");
    auto& prt = parent.AddComponent<ui::RectTransform>();
    prt.anchorMin = prt.anchorMax = {0, 0};
    prt.position = {400, 600};  // centre of canvas (200, 400) to (600, 800)
    prt.size = {400, 400};
    prt.scale = {c.parentScaleX, 1};
    auto& child = parent.AddChild("image");
    auto& rt = child.AddComponent<ui::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.size = {0, 0};
    rt.localEulerAngles = {0, 0, c.angle};
    auto& raw = child.AddComponent<ui::RawImage>();
    raw.texture = texture;
    raw.uvRect = c.uv;
    Shot shot = Capture(*r, world, std::string("raw_") + c.name);
    ASSERT_TRUE(shot.sprite);
    EXPECT_EQ(shot.At(150, 250), c.topLeft) << c.name;
    EXPECT_EQ(shot.At(250, 250), c.topRight) << c.name;
    EXPECT_EQ(shot.At(150, 350), c.bottomLeft) << c.name;
    EXPECT_EQ(shot.At(250, 350), c.bottomRight) << c.name;
    EXPECT_EQ(shot.At(90, 300), (Pixel{0, 0, 0, 255})) << c.name << ": nothing outside";
  }
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// The bounding box of the pixels that pass, or an empty box.
struct Bounds {
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};
Bounds Where(const Shot& shot, const std::function<bool(Pixel)>& pred) {
  Bounds b;
  for (int y = 0; y < shot.sprite->height; ++y)
    for (int x = 0; x < shot.sprite->width; ++x) {
      if (!pred(shot.At(x, y))) continue;
      b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
    }
  return b;
}

// A white root over the whole canvas, for what is drawn dark on it.
engine::GameObject& WhiteCanvas(engine::World& world) {
  auto& back = world.CreateRoot("back");
  Place(back, {0, 0, 1080, 1920});
  back.AddComponent<ui::Image>().color = ui::Color::White;
  return back;
}

// A label that fits its text: long texts shrink into the box on one line, short ones grow to
// the maximum, and a text too long even at the minimum wraps inside the box's width.
TEST(OffscreenRenderer, FittingLabelsStayInsideTheirBox) {
  struct Case {
    std::string text;
    float minSize, maxSize;
    int minHeight, maxHeight;  // of the lit pixels, in window pixels (half the canvas)
  };
  const Case cases[] = {
      {"Mittwoch, 23. Dezember 2026", 20, 90, 8, 45},
      {"Hi", 20, 90, 25, 50},
      {"Lundi 28 septembre 2026, le jour le plus long de toute l'ann\xC3\xA9"
       "e scolaire",
       60, 90, 50, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::World world;
    auto& label = world.CreateRoot("label");
    Place(label, {100, 200, 880, 100});  // window x 50..490, y 100..150
    auto& text = label.AddComponent<ui::Text>();
    text.text = c.text;
    text.minSize = c.minSize;
    text.maxSize = c.maxSize;
    text.color = ui::Color::White;
    auto r = Offscreen(540, 960);
    Shot shot = Capture(*r, world, "fit");
    ASSERT_TRUE(shot.sprite);
    Bounds lit = Where(shot, [](Pixel p) { return p.r > 128; });
    ASSERT_FALSE(lit.empty());
    EXPECT_GE(lit.x0, 50);
    EXPECT_LE(lit.x1, 490);
    int height = lit.y1 - lit.y0 + 1;
    EXPECT_GE(height, c.minHeight);
    EXPECT_LE(height, c.maxHeight);
    if (c.maxHeight <= 50) {
      EXPECT_GE(lit.y0, 100) << "one line inside the box";
      EXPECT_LE(lit.y1, 150);
    }
  }
}

// White text over white: only its outline shows it, dark round every glyph.
TEST(OffscreenRenderer, OutlinedTextReadsOverItsOwnColour) {
  engine::World world;
  auto& back = WhiteCanvas(world);
  auto& label = back.AddChild("label");
  Place(label, {100, 100, 800, 200});
  auto& text = label.AddComponent<ui::Text>();
  text.text = "Music";
  text.fontSize = 80;
  text.color = ui::Color::White;
  auto r = Offscreen(540, 960);
  auto dark = [](Pixel p) { return p.r < 90 && p.g < 90; };
  EXPECT_EQ(Where(Capture(*r, world, "plain"), dark).empty(), true);
  text.outlineWidth = 4;
  Shot shot = Capture(*r, world, "outlined");
  Bounds outline = Where(shot, dark);
  ASSERT_FALSE(outline.empty());
  EXPECT_GT(shot.Count(50, 50, 450, 150, dark), 300);
  EXPECT_GE(outline.y0, 50);
  EXPECT_LE(outline.y1, 150);
}

// A long name stays on the field's one line, scrolled to where typing goes on, and a full
// field says so in its counter.
TEST(OffscreenRenderer, OneLineFieldScrollsAndShowsItsLimit) {
  engine::World world;
  auto& back = WhiteCanvas(world);
  auto& box = back.AddChild("field");
  Place(box, {100, 400, 600, 100});  // window x 50..350, y 200..250
  auto& field = box.AddComponent<ui::InputField>();
  field.characterLimit = 24;
  field.fontSize = 60;  // two lines of it would not fit the box
  field.SetText("Maximilian Alexander Ferdinand");
  ASSERT_EQ(field.text(), "Maximilian Alexander Fer") << "cut at the limit";
  auto r = Offscreen(540, 960);
  auto ink = [](Pixel p) { return p.r < 100 && p.g < 100 && p.b < 120; };
  auto warning = [](Pixel p) { return p.r > 180 && p.g < 120 && p.b < 90; };
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    if (focused) {
      ASSERT_TRUE(field.Focus());
    }
    Shot shot = Capture(*r, world, "field");
    Bounds text = Where(shot, ink);
    ASSERT_FALSE(text.empty());
    EXPECT_GE(text.y0, 200);
    EXPECT_LE(text.y1, 250) << "one line, no second one below the box";
    EXPECT_GE(text.x0, 50);
    EXPECT_LE(text.x1, 350);
    EXPECT_EQ(shot.Count(250, 200, 350, 250, warning) > 0, focused) << "the full counter";
  }
  field.Unfocus();
}

}  // namespace
}  // namespace render
