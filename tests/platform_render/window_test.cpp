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

TEST(DesktopWindow, PortraitDefaultsAndPointerMapping) {
  auto w = OpenHeadless();
  ASSERT_TRUE(w);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w->sdl(), &ww, &wh);
  EXPECT_EQ(ww, 540);
  EXPECT_EQ(wh, 960);
  EXPECT_STREQ(SDL_GetWindowTitle(w->sdl()), "Tinyphone");
  EXPECT_FLOAT_EQ(w->View().scale(), 0.5f);

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 270;
  click.button.y = 240;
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
  ASSERT_EQ(shot.sprite->width, 540);
  const uint8_t* centre = shot.sprite->pixels.data() + (480 * 540 + 270) * 4;
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 255);
  EXPECT_EQ(centre[2], 0);
}

TEST(DesktopWindow, BadSizeIsAnError) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  EXPECT_FALSE(Window::Open({.width = 0}, &error));
  EXPECT_NE(error.find("0x960"), std::string::npos) << error;
}

}  // namespace
}  // namespace render
