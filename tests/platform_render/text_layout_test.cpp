// Text laid out by direction and script: right-to-left runs read from the right, Arabic letters
// joined, and each text drawn in a font that has all of its characters.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/engine/world.h"
#include "platform/render/font_set.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace render {
namespace {

constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The pixels of one line of white text, left-aligned on black.
std::vector<uint32_t> Drawn(const std::string& line) {
  engine::World world;
  auto& label = world.CreateRoot("label");
  auto& rt = label.AddComponent<ui::RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.size = {1080, 300};
  auto& text = label.AddComponent<ui::Text>();
  text.text = line;
  text.fontSize = 120;
  text.color = ui::Color::White;
  text.alignment = ui::TextAlignment::TopLeft;
  std::string error;
  auto r = Renderer::CreateOffscreen(540, 960, &error);
  EXPECT_TRUE(r) << error;
  if (!r) return {};
  r->Draw(world);
  EXPECT_TRUE(r->fontError().empty()) << r->fontError();
  EXPECT_TRUE(r->TakeTextErrors().empty()) << "a glyph drawn as the missing-glyph box";
  std::vector<uint32_t> pixels(540 * 150);
  SDL_Rect top{0, 0, 540, 150};
  EXPECT_EQ(SDL_RenderReadPixels(r->sdl(), &top, SDL_PIXELFORMAT_RGBA32, pixels.data(), 540 * 4),
            0);
  // RGBA32 is R first in memory: the low byte on this little-endian machine.
  EXPECT_GT(
      std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xff) > 128; }), 200)
      << "the line is drawn";
  return pixels;
}

// Left-to-right embedding forced round a string: its characters in the order written.
std::string Forced(const std::string& s) {
  const std::string leftToRightOverride{'\xE2', '\x80', '\xAD'}, pop{'\xE2', '\x80', '\xAC'};
  return leftToRightOverride + s + pop;
}

TEST(TextLayout, RightToLeftTextReadsFromTheRight) {
  const std::string alefBet = "\xD7\x90\xD7\x91", betAlef = "\xD7\x91\xD7\x90";
  auto drawn = Drawn(alefBet);
  EXPECT_EQ(drawn, Drawn(Forced(betAlef))) << "alef, written first, stands on the right";
  EXPECT_NE(drawn, Drawn(Forced(alefBet)));
}

TEST(TextLayout, NumbersInRightToLeftTextKeepTheirOrder) {
  // "25 December" in Hebrew: the number's digits still read left to right.
  const std::string date = "25 \xD7\x93\xD7\xA6\xD7\x9E\xD7\x91\xD7\xA8";
  const std::string visual = "\xD7\xA8\xD7\x91\xD7\x9E\xD7\xA6\xD7\x93 25";
  EXPECT_EQ(Drawn(date), Drawn(Forced(visual)));
}

TEST(TextLayout, ArabicLettersJoin) {
  const std::string beh = "\xD8\xA8", nonJoiner = "\xE2\x80\x8C";
  EXPECT_NE(Drawn(beh + beh), Drawn(beh + nonJoiner + beh))
      << "two behs joined differ from two standing apart";
}

TEST(FontSet, ATextGetsAFontThatHasAllItsCharacters) {
  struct Case {
    const char* text;
    bool ownFace;  // the app's face has it all
  };
  const Case cases[] = {
      {"Freitag, 25 Dezember 2026", true},
      {"\xD8\xA7\xD9\x84\xD8\xAC\xD9\x85\xD8\xB9\xD8\xA9 \xD9\xA2\xD9\xA5", true},  // Arabic
      {"\xE9\x87\x91\xE6\x9B\x9C\xE6\x97\xA5, 25 12\xE6\x9C\x88 2026", false},      // Japanese
  };
  FontSet alone;
  alone.fallbackFolders.clear();
  FontSet installed;
  bool haveCjk = std::filesystem::exists(kCjkFont);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.ownFace) {
      EXPECT_EQ(alone.FontFor(c.text, false), alone.regularFont);
      EXPECT_EQ(installed.FontFor(c.text, true), installed.boldFont);
      continue;
    }
    EXPECT_FALSE(alone.FontFor(c.text, false)) << "no font of its own has the script";
    if (!haveCjk) continue;  // the Noto CJK fonts are recommended, not required
    EXPECT_EQ(installed.FontFor(c.text, false), kCjkFont);
    EXPECT_EQ(installed.FontFor(c.text, true),
              "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
  }
  EXPECT_TRUE(installed.Covers("")) << "nothing to draw needs no font";
}

TEST(TextLayout, JapaneseIsDrawnWithTheCjkFontWithoutBoxes) {
  if (!std::filesystem::exists(kCjkFont)) GTEST_SKIP() << "no " << kCjkFont;
  Drawn("\xE9\x87\x91\xE6\x9B\x9C\xE6\x97\xA5");  // checks that no glyph is a box
}

}  // namespace
}  // namespace render
