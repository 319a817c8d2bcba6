// The window helper on SDL's dummy video driver: the real window code paths, no display, and
// no GPU driver whose teardown the leak checker would report.
#include "platform/render/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/world.h"
#include "platform/render/sprite_loader.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace render {
namespace {

std::unique_ptr<Window> OpenHeadless(WindowOptions options = {}) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  auto w = Window::Open(options, &error);
  EXPECT_TRUE(w) << error;
  return w;
}

// The dummy driver's one display is 1024 x 768: the phone is as tall as it, 9:16, centred.
TEST(DesktopWindow, FitsTheDisplayAndMapsThePointer) {
  auto w = OpenHeadless();
  ASSERT_TRUE(w);
  int ww = 0, wh = 0, x = 0, y = 0;
  SDL_GetWindowSize(w->sdl(), &ww, &wh);
  SDL_GetWindowPosition(w->sdl(), &x, &y);
  EXPECT_EQ(ww, 432);
  EXPECT_EQ(wh, 768);
  EXPECT_EQ(x, 296);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(w->note().empty()) << w->note();
  EXPECT_STREQ(SDL_GetWindowTitle(w->sdl()), "Tinyphone");
  EXPECT_FLOAT_EQ(w->View().scale(), 0.4f);

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 216;
  click.button.y = 192;
  auto p = w->PressPoint(click);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (ui::Vec2{540, 480}));
  click.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(w->PressPoint(click)) << "the finger event already counted this touch";

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  p = w->PressPoint(finger);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (ui::Vec2{270, 1440}));

  // Made wider, the phone keeps its shape between bars, and a press on a bar is no press.
  SDL_SetWindowSize(w->sdl(), 800, 768);
  click.button.which = 0;
  click.button.x = 400;
  click.button.y = 384;
  p = w->PressPoint(click);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (ui::Vec2{540, 960}));
  click.button.x = 100;
  EXPECT_FALSE(w->PressPoint(click));
}

TEST(DesktopWindow, PhoneFitsEveryWorkArea) {
  struct Case {
    const char* name;
    SDL_Rect usable;
    Frame frame;
    SDL_Rect inside;
  };
  const Case cases[] = {
      // A laptop with a 32-point top panel and a 37-point title bar.
      {"1366x768", {0, 32, 1366, 736}, {0, 37, 0, 0}, {486, 69, 393, 699}},
      {"1920x1080", {0, 0, 1920, 1080}, {}, {656, 0, 607, 1080}},
      {"4K", {0, 0, 3840, 2160}, {}, {1312, 0, 1215, 2160}},
      // Second display to the right; frames on every side.
      {"beside", {1920, 0, 1080, 1920}, {4, 30, 4, 4}, {1930, 30, 1060, 1886}},
      // Wider than tall is the rule; a tall narrow area makes the width the limit.
      {"narrow", {0, 0, 300, 1000}, {}, {0, 233, 300, 533}},
      {"tiny", {0, 0, 160, 120}, {}, {46, 0, 67, 120}},
      {"nothing left", {0, 0, 10, 10}, {20, 20, 20, 20}, {20, 20, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Rect got = FitPhone(c.usable, c.frame);
    EXPECT_EQ(got.x, c.inside.x);
    EXPECT_EQ(got.y, c.inside.y);
    EXPECT_EQ(got.w, c.inside.w);
    EXPECT_EQ(got.h, c.inside.h);
    EXPECT_LE(got.w * 16, got.h * 9 + 16) << "9:16, rounded down";
  }
}

TEST(DesktopWindow, DrawsAndSavesWhatItShows) {
  auto w = OpenHeadless();
  ASSERT_TRUE(w);
  engine::World world;
  auto& o = world.CreateRoot("block");
  o.AddComponent<ui::RectTransform>().size = {1080, 1920};
  o.AddComponent<ui::Image>().color = ui::Color::Green;
  w->renderer().Draw(world);
  std::string error;
  auto path = (std::filesystem::temp_directory_path() /
               ("tp_window_test_" + std::to_string(getpid()) + ".png"))
                  .string();
  ASSERT_TRUE(w->renderer().SavePng(path, &error)) << error;
  w->Present();
  auto shot = LoadSprite(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(shot) << shot.error;
  ASSERT_EQ(shot.sprite->width, 432);
  const uint8_t* centre = shot.sprite->pixels.data() + (384 * 432 + 216) * 4;
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 255);
  EXPECT_EQ(centre[2], 0);
}

TEST(DesktopWindow, BadSizeIsAnError) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  EXPECT_FALSE(Window::Open({.width = 0, .height = 960}, &error));
  EXPECT_NE(error.find("0x960"), std::string::npos) << error;
}

}  // namespace
}  // namespace render
