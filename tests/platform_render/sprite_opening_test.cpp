// Sprites opened from files: checked when opened, decoded by the renderer when drawn, at the size
// it draws them, and no pixels kept once they are uploaded.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/world.h"
#include "platform/png/png_encoder.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_loader.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace render {
namespace {

std::filesystem::path TempDir() {
  auto dir =
      std::filesystem::temp_directory_path() / ("tp_sprite_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// A picture of w x h whose pixels tell their place: r = x * 40, g = y * 40, opaque.
std::string WritePng(const std::string& name, int w, int h) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels.insert(pixels.end(),
                    {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40), 0, 255});
    }
  }
  auto path = (TempDir() / name).string();
  std::string error;
  EXPECT_TRUE(png::Save(path, {.width = w, .height = h, .pixels = pixels}, error)) << error;
  return path;
}

// Counts what the renderer asks of it; its pixels are plain white.
class CountingDecoder : public ui::SpriteDecoder {
 public:
  std::vector<uint8_t> Decode(int width, int height, std::string&) const override {
    std::lock_guard lock(mutex_);
    asked_.emplace_back(width, height);
    return std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 255);
  }
  std::vector<std::pair<int, int>> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<std::pair<int, int>> asked_;
};

// A w x h file sprite whose decoding the decoder counts.
std::shared_ptr<ui::Sprite> CountedSprite(std::shared_ptr<CountingDecoder> decoder, int w, int h) {
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->name = "counted";
  sprite->width = w;
  sprite->height = h;
  sprite->decoder = std::move(decoder);
  return sprite;
}

ui::Image& ImageAt(engine::World& world, const std::string& name, ui::Rect r) {
  auto& o = world.CreateRoot(name);
  auto& rt = o.AddComponent<ui::RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.position = {r.x, r.y};
  rt.size = {r.width, r.height};
  return o.AddComponent<ui::Image>();
}

std::vector<uint8_t> Pixels(Renderer& r, const engine::World& world) {
  r.Draw(world);
  auto path = (TempDir() / "shot.png").string();
  std::string error;
  EXPECT_TRUE(r.SavePng(path, &error)) << error;
  auto load = LoadSprite(path);
  EXPECT_TRUE(load) << load.error;
  return load ? load.sprite->pixels : std::vector<uint8_t>{};
}

// Draws until the renderer's workers have handed over every picture asked for (5 s at most).
void DrawUntilDecoded(Renderer& r, const engine::World& world) {
  for (int i = 0; i < 500 && r.WaitingForSprites(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    r.Draw(world);
  }
}

TEST(SpriteOpening, ChecksTheFileAndDecodesWhatLoadingWould) {
  auto path = WritePng("six_by_four.png", 6, 4);
  auto opened = OpenSprite(path);
  ASSERT_TRUE(opened) << opened.error;
  EXPECT_EQ(opened.sprite->name, "six_by_four");
  EXPECT_EQ(opened.sprite->width, 6);
  EXPECT_EQ(opened.sprite->height, 4);
  EXPECT_TRUE(opened.sprite->pixels.empty()) << "nothing decoded when opened";
  ASSERT_TRUE(opened.sprite->decoder);
  std::string error;
  EXPECT_EQ(opened.sprite->decoder->Decode(6, 4, error), LoadSprite(path).sprite->pixels) << error;

  auto junk = TempDir() / "junk.png";
  std::FILE* f = std::fopen(junk.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("not a picture", f);
  std::fclose(f);
  for (const std::string& bad : {junk.string(), (TempDir() / "gone.png").string()}) {
    auto refused = OpenSprite(bad);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find(bad), std::string::npos) << refused.error;
    EXPECT_EQ(refused.error.find('\n'), std::string::npos);
  }
}

TEST(SpriteOpening, AnOpenedSpriteDrawsAsALoadedOneAndAVanishedFileDrawsNothing) {
  auto path = WritePng("pattern.png", 6, 4);
  auto big = WritePng("big.png", 7, 5);
  engine::World opened, loaded;
  ImageAt(opened, "pic", {120, 240, 6, 4}).sprite = OpenSprite(path).sprite;
  ImageAt(loaded, "pic", {120, 240, 6, 4}).sprite = LoadSprite(path).sprite;
  // Pictures of one frame are decoded side by side on workers; drawn the same all the same.
  ImageAt(opened, "shrunk", {300, 600, 3, 2}).sprite = OpenSprite(big).sprite;
  ImageAt(loaded, "shrunk", {300, 600, 3, 2}).sprite = OpenSprite(big).sprite;
  for (int i = 0; i < 3; ++i)
    ImageAt(opened, "again", {0, 900, 6, 4}).sprite = OpenSprite(path).sprite;
  for (int i = 0; i < 3; ++i)
    ImageAt(loaded, "again", {0, 900, 6, 4}).sprite = LoadSprite(path).sprite;
  std::string error;
  auto r = Renderer::CreateOffscreen(1080, 1920, &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(Pixels(*r, opened), Pixels(*r, loaded));

  auto gonePath = WritePng("vanishing.png", 6, 4);
  engine::World vanished;
  ImageAt(vanished, "pic", {0, 0, 1080, 1920}).sprite = OpenSprite(gonePath).sprite;
  std::filesystem::remove(gonePath);
  auto shot = Pixels(*r, vanished);
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(shot[0] + shot[1] + shot[2], 0) << "the black canvas, not a block of colour";
  auto errors = r->TakeSpriteErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("vanishing.png"), std::string::npos) << errors[0];
  Pixels(*r, vanished);
  EXPECT_TRUE(r->TakeSpriteErrors().empty()) << "told once, not read again every frame";
}

TEST(SpriteOpening, EachRendererDecodesOnceAndKeepsNoPixels) {
  auto decoder = std::make_shared<CountingDecoder>();
  auto sprite = CountedSprite(decoder, 40, 40);
  engine::World world;
  ImageAt(world, "a", {0, 0, 40, 40}).sprite = sprite;
  ImageAt(world, "b", {100, 0, 40, 40}).sprite = sprite;
  std::string error;
  auto first = Renderer::CreateOffscreen(1080, 1920, &error);
  auto second = Renderer::CreateOffscreen(1080, 1920, &error);
  ASSERT_TRUE(first && second) << error;
  first->Draw(world);
  first->Draw(world);
  EXPECT_EQ(decoder->asked().size(), 1u) << "two images and two frames: one upload";
  second->Draw(world);
  EXPECT_EQ(decoder->asked().size(), 2u) << "another renderer decodes it again";
  EXPECT_TRUE(sprite->pixels.empty());
}

TEST(SpriteOpening, DecodedAtTheSizeDrawnAndAgainOnlyWhenDrawnBigger) {
  auto decoder = std::make_shared<CountingDecoder>();
  auto sprite = CountedSprite(decoder, 400, 200);
  engine::World world;
  ui::Image& image = ImageAt(world, "pic", {0, 0, 200, 100});
  image.sprite = sprite;
  std::string error;
  auto half = Renderer::CreateOffscreen(540, 960, &error);
  auto full = Renderer::CreateOffscreen(1080, 1920, &error);
  ASSERT_TRUE(half && full) << error;
  using Sizes = std::vector<std::pair<int, int>>;
  half->Draw(world);
  EXPECT_EQ(decoder->asked(), (Sizes{{100, 50}})) << "canvas 200 x 100 at half scale";
  // Growing in: the animated scale changes nothing.
  image.gameObject().GetComponent<ui::RectTransform>()->scale = {0.3f, 0.3f};
  half->Draw(world);
  EXPECT_EQ(decoder->asked().size(), 1u);
  full->Draw(world);
  EXPECT_EQ(decoder->asked().back(), (std::pair{200, 100})) << "a bigger window decodes again";
  // Kept to its aspect inside a square: the fitted size; and never more than its own size.
  image.preserveAspect = true;
  image.gameObject().GetComponent<ui::RectTransform>()->size = {540, 540};
  half->Draw(world);
  EXPECT_EQ(decoder->asked().back(), (std::pair{270, 135}));
  full->Draw(world);
  EXPECT_EQ(decoder->asked().back(), (std::pair{400, 200}));
  size_t asked = decoder->asked().size();
  image.gameObject().GetComponent<ui::RectTransform>()->size = {100, 100};
  full->Draw(world);
  half->Draw(world);
  EXPECT_EQ(decoder->asked().size(), asked) << "drawn smaller, the texture it has will do";
}

TEST(SpriteOpening, InTheBackgroundOnlyAScenesFirstFrameWaitsForItsPictures) {
  auto path = WritePng("background.png", 6, 4);
  auto hidden = std::make_shared<CountingDecoder>();
  auto later = CountedSprite(hidden, 400, 400);
  engine::World world;
  ui::Image& shown = ImageAt(world, "shown", {120, 240, 600, 400});
  shown.sprite = OpenSprite(path).sprite;
  ui::Image& notYet = ImageAt(world, "notYet", {0, 0, 200, 200});
  notYet.sprite = later;
  notYet.gameObject().SetActive(false);

  std::string error;
  auto waits = Renderer::CreateOffscreen(540, 960, &error);
  auto never = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(waits && never) << error;
  never->DecodeInBackground(true);
  // The pattern's last pixel (200, 120, 0) lands at window (335, 295).
  size_t corner = (static_cast<size_t>(295) * 540 + 335) * 4;
  auto first = Pixels(*never, world);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, Pixels(*waits, world)) << "the scene's first frame waits for what it shows";
  EXPECT_EQ(first[corner], 200);

  // A picture put on screen later (as an ad's) shows nothing until a worker has decoded it.
  shown.sprite = OpenSprite(WritePng("swapped.png", 6, 4)).sprite;
  auto next = Pixels(*never, world);
  EXPECT_EQ(next[corner] + next[corner + 1] + next[corner + 2], 0) << "not decoded yet: nothing";
  DrawUntilDecoded(*never, world);
  ASSERT_FALSE(never->WaitingForSprites());
  EXPECT_EQ(Pixels(*never, world), first) << "then the same picture";

  // A root added over the scene (an ad's, a dialog's) is no new scene: its picture does not wait.
  ImageAt(world, "dialog", {0, 1200, 600, 400}).sprite = OpenSprite(path).sprite;
  auto over = Pixels(*never, world);
  size_t dialog = (static_cast<size_t>(775) * 540 + 275) * 4;  // the pattern's last pixel again
  EXPECT_EQ(over[dialog] + over[dialog + 1] + over[dialog + 2], 0);
  EXPECT_TRUE(never->WaitingForSprites());
  DrawUntilDecoded(*never, world);
  EXPECT_EQ(Pixels(*never, world)[dialog], 200);

  EXPECT_TRUE(hidden->asked().empty()) << "a hidden picture waits until it is shown";
  notYet.gameObject().SetActive(true);
  never->Draw(world);
  DrawUntilDecoded(*never, world);
  EXPECT_EQ(hidden->asked(), (std::vector<std::pair<int, int>>{{100, 100}})) << "at its size";
}

// After the first frame, a new scene is drawn only once the workers have decoded what it shows:
// until then the last frame stays up, so no frame waits and no half-drawn scene shows.
TEST(SpriteOpening, InTheBackgroundANewSceneShowsWholeOnceItsPicturesAreDecoded) {
  engine::World boot, phone, settings;
  ImageAt(boot, "plain", {0, 0, 1080, 1920}).color = ui::Color::Red;
  for (engine::World* scene : {&phone, &settings}) {
    ImageAt(*scene, "top", {120, 240, 600, 400}).sprite =
        OpenSprite(WritePng("top.png", 6, 4)).sprite;
    ImageAt(*scene, "bottom", {0, 1200, 600, 400}).sprite =
        OpenSprite(WritePng("bottom.png", 6, 4)).sprite;
  }
  std::string error;
  auto r = Renderer::CreateOffscreen(540, 960, &error);
  ASSERT_TRUE(r) << error;
  r->DecodeInBackground(true);
  ASSERT_TRUE(r->Draw(boot));
  // Each pattern's last pixel (200, 120, 0) lands at window (335, 295) and (275, 775).
  const size_t top = (static_cast<size_t>(295) * 540 + 335) * 4;
  const size_t bottom = (static_cast<size_t>(775) * 540 + 275) * 4;

  int held = 0;
  while (!r->Draw(phone) && held < 500) {
    ++held;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(held, 1) << "the workers were asked, not waited for";
  auto whole = Pixels(*r, phone);
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(whole[top], 200);
  EXPECT_EQ(whole[bottom], 200) << "both pictures in the scene's first frame";

  // A frame that must be drawn now (a screenshot) waits for its pictures instead.
  r->Invalidate();
  auto shot = Pixels(*r, settings);
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(shot[top], 200);
  EXPECT_EQ(shot[bottom], 200);
}

}  // namespace
}  // namespace render
