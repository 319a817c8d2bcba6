// The page scroller: next and previous with a snap, the ends, the dots, and swipes and taps
// through the pointer, with the viewport's mask keeping pages out of view untouchable.
#include "platform/ui/page_scroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/place_widget.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/pointer_input.h"

namespace ui {
namespace {

// A 400-wide viewport at (100, 100) with three pages, each a button filling it, and dots.
struct Shelf {
  engine::World world;
  PageScroller* scroller = nullptr;
  // Parentheses on purpose: three zeros. Braces would make a two-element vector holding 3 and 0.
  std::vector<int> taps = std::vector<int>(3, 0);
  std::vector<Image*> dots;

  Shelf() {
    world.trace().KeepLines(true);
    world.Build([&] {
      auto& root = world.CreateRoot("shelf");
      Place(root, {100, 100, 400, 300});
      root.AddComponent<Mask>();
      auto& content = root.AddChild("content");
      auto& crt = content.AddComponent<RectTransform>();
      crt.anchorMin = {0, 0};
      crt.anchorMax = {1, 1};
      crt.size = {0, 0};
      for (int i = 0; i < 3; ++i) {
        auto& page = content.AddChild("page" + std::to_string(i));
        auto& rt = page.AddComponent<RectTransform>();
        // Each page gets the same rectangle as content, and nothing here sets them side by side:
        // spreading them 400 apart is left to the scroller.
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.size = {0, 0};
        page.AddComponent<Image>();
        // i is captured by value because the listener runs long after the loop. It also keeps
        // this, so a Shelf must not be copied or moved once built.
        page.AddComponent<Button>().onClick.AddListener([this, i] { ++taps[i]; });
      }
      auto& row = root.AddChild("dots");
      for (int i = 0; i < 3; ++i) dots.push_back(&row.AddChild("dot").AddComponent<Image>());
      scroller = &root.AddComponent<PageScroller>();
      scroller->content = &content;
      scroller->dots = &row;
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
  std::vector<std::string> PageTrace() {
    std::vector<std::string> out;
    for (auto& line : world.trace().Lines()) {
      if (line.kind == "page") out.push_back(line.detail);
    }
    return out;
  }
  // The x is in canvas space and includes the viewport's own offset: 100 means the page is in
  // view, 500 that it lies one page to the right.
  float PageX(int i) const {
    return scroller->content->children()[i]->GetComponent<RectTransform>()->CanvasRect().x;
  }
};

TEST(PageScroller, SnapsBetweenPagesAndStaysPutAtTheEnds) {
  Shelf s;
  EXPECT_EQ(s.scroller->PageCount(), 3);
  // Does nothing and leaves no trace line either: the list at the end of the test holds real page
  // changes only.
  s.scroller->PreviousScreen();  // already first
  s.scroller->NextScreen();
  EXPECT_EQ(s.scroller->CurrentPage(), 1) << "the page changes at once, the picture follows";
  EXPECT_TRUE(s.scroller->IsSnapping());
  s.Frames(3);
  EXPECT_GT(s.scroller->ScrollPosition(), 0.2f);
  EXPECT_LT(s.scroller->ScrollPosition(), 1.0f);
  s.Frames(30);
  EXPECT_FALSE(s.scroller->IsSnapping());
  EXPECT_FLOAT_EQ(s.PageX(1), 100) << "the current page fills the viewport";
  EXPECT_FLOAT_EQ(s.PageX(2), 500);

  // Both calls come without a frame between them. The first moves to page 2 at once, so the second
  // already finds itself at the end.
  s.scroller->NextScreen();
  s.scroller->NextScreen();  // the last page: stays
  s.Frames(30);
  EXPECT_EQ(s.scroller->CurrentPage(), 2);
  EXPECT_EQ(s.dots[2]->color, s.scroller->currentDotColor);
  EXPECT_EQ(s.dots[0]->color, s.scroller->dotColor);
  // Out of range is clamped to the first page rather than refused.
  s.scroller->GoToScreen(-5);
  EXPECT_EQ(s.scroller->CurrentPage(), 0);
  EXPECT_EQ(s.PageTrace(), (std::vector<std::string>{"shelf 1", "shelf 2", "shelf 0"}));
}

TEST(PageScroller, HidingMidSnapEndsOnTheTargetPage) {
  Shelf s;
  s.scroller->NextScreen();
  s.Frames(2);
  s.world.roots()[0]->SetActive(false);
  // Read while still hidden: the snap finishes as part of hiding, and the page is in place on
  // showing again before any frame has run.
  EXPECT_FLOAT_EQ(s.scroller->ScrollPosition(), 1);
  s.world.roots()[0]->SetActive(true);
  EXPECT_FLOAT_EQ(s.PageX(1), 100);
}

TEST(PageScroller, SwipesMovePagesAndTapsReachTheShownPageOnly) {
  Shelf s;
  // Declared after the shelf, so it is destroyed before the world it was given.
  PointerInput pointer(s.world);
  struct Case {
    const char* what;
    float fromX, toX;
    int page;
  };
  // The cases run in order on one shelf, each starting from the page the last one left: 0 to 1,
  // stay, back to 0, stay. A fifth of the 400 viewport is 80, so a drag of 150 turns the page and
  // one of 50 does not.
  const Case cases[] = {
      {"a swipe left past a fifth goes on", 450, 300, 1},
      {"a short swipe snaps back", 450, 400, 1},
      {"a swipe right goes back", 150, 400, 0},
      {"a swipe right on the first page stays", 150, 450, 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(pointer.Down({c.fromX, 250})) << c.what;
    pointer.Move({(c.fromX + c.toX) / 2, 250});
    pointer.Move({c.toX, 250});
    pointer.Up({c.toX, 250});
    // Lets the snap finish, so the next swipe starts from a page at rest.
    s.Frames(30);
    EXPECT_EQ(s.scroller->CurrentPage(), c.page) << c.what;
  }
  EXPECT_EQ(s.taps, (std::vector<int>{0, 0, 0})) << "a swipe is no tap";

  // A tap lands on release, on the page in view; the next page lies beside the viewport,
  // where the mask keeps it from catching anything.
  pointer.Down({300, 250});
  EXPECT_EQ(s.taps[0], 0);
  pointer.Up({300, 250});
  EXPECT_EQ(s.taps, (std::vector<int>{1, 0, 0}));
  // With page 0 in view, page 1 spans 500 to 900, so its button does lie under 550. The viewport
  // ends at 500, and the press is refused there.
  EXPECT_FALSE(pointer.Down({550, 250}));
  pointer.Up({550, 250});
  EXPECT_EQ(s.taps, (std::vector<int>{1, 0, 0}));
}

}  // namespace
}  // namespace ui
