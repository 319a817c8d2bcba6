// The scrolling title: centred when the name fits, held at its start and then going round when
// it does not, and a new name starting over.
#include "platform/ui/scrolling_title.h"

#include <gtest/gtest.h>

#include "platform/engine/world.h"

namespace ui {
namespace {

TEST(ScrollingTitleTest, FitsCentredElseHoldsThenGoesRoundAndChangeTextStartsOver) {
  engine::World world;  // fixed steps of 1/60 s
  world.trace().KeepLines(true);
  ScrollingTitle* title = nullptr;
  world.Build([&] {
    title = &world.CreateRoot("m_Title").AddComponent<ScrollingTitle>();
    title->speed = 60;
    title->gap = 40;
    title->holdSeconds = 1;
  });
  title->ChangeText("Bouncy Balloon");
  const struct {
    int frames;  // run before looking
    float textWidth, boxWidth, offset;
  } steps[] = {
      {0, 300, 500, -100},   // fits: centred, never moves
      {0, 600, 500, 0},      // too wide: held at its start
      {60, 600, 500, 0},     // the hold just ended
      {30, 600, 500, 30},    // half a second at 60 a second
      {600, 600, 500, 630},  // ten seconds on: 630 of the 640 that text and gap make
      {12, 600, 500, 2},     // once round, and 2 into the next
      {0, 300, 500, -100},   // a fitting text stays put however long it has shown
  };
  int ran = 0;
  for (const auto& s : steps) {
    for (int i = 0; i < s.frames; ++i) world.Frame();
    ran += s.frames;
    EXPECT_NEAR(title->Offset(s.textWidth, s.boxWidth), s.offset, 1e-2) << ran;
  }
  title->ChangeText("Sunny Waltz");
  EXPECT_EQ(title->Offset(600, 500), 0);
  title->ChangeText("Sunny Waltz");  // the same name: the scroll starts over, no new line
  int lines = 0;
  for (const auto& line : world.trace().Lines()) lines += line.kind == "text";
  EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace ui
