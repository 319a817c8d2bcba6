// Layout, buttons, hit testing and the canvas mapping: what decides where a tap lands.
#include <gtest/gtest.h>

#include "../support/place_widget.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/finger_press.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace ui {
namespace {

TEST(RectTransformLayout, AnchorsPivotAndScaleCompose) {
  engine::World world;
  auto& root = world.CreateRoot("root");
  auto& full = root.AddComponent<RectTransform>();
  full.anchorMin = {0, 0};
  full.anchorMax = {1, 1};
  full.size = {-80, -120};  // stretched: shrinks the span by 40 / 60 on each side
  EXPECT_EQ(full.CanvasRect(), (Rect{40, 60, 1000, 1800}));

  auto& child = root.AddChild("child").AddComponent<RectTransform>();
  child.anchorMin = child.anchorMax = {1, 0};  // top right corner of the parent
  child.pivot = {1, 0};
  child.position = {-10, 20};
  child.size = {200, 100};
  EXPECT_EQ(child.CanvasRect(), (Rect{830, 80, 200, 100}));

  child.slide = {-30, 0};
  EXPECT_EQ(child.CanvasRect(), (Rect{800, 80, 200, 100}));
  child.slide = {};

  // The parent's scale about its centre (540, 960) halves the child's offset from it too.
  full.scale = {0.5f, 0.5f};
  EXPECT_EQ(child.CanvasRect(), (Rect{685, 520, 100, 50}));
  EXPECT_EQ(child.EffectiveScale(), (Vec2{0.5f, 0.5f}));

  full.alpha = 0.5f;
  child.alpha = 0.5f;
  EXPECT_FLOAT_EQ(child.EffectiveAlpha(), 0.25f);
}

TEST(RatioFitter, SizesTheRectInsideOrOverItsParentFromTheRatio) {
  struct Case {
    RatioFit mode;
    float ratio;
    Rect expected;
  };
  // A 600 x 400 parent at (100, 100).
  const Case cases[] = {
      {RatioFit::Inside, 1.5f, {100, 100, 600, 400}},
      {RatioFit::Inside, 0.5f, {300, 100, 200, 400}},
      {RatioFit::Inside, 3, {100, 200, 600, 200}},
      {RatioFit::Cover, 0.5f, {100, -300, 600, 1200}},
      {RatioFit::Inside, 0, {200, 100, 400, 400}},  // no ratio: still the starting 1
  };
  for (const Case& c : cases) {
    engine::World world;
    auto& parent = world.CreateRoot("parent");
    Place(parent, {100, 100, 600, 400});
    auto& child = parent.AddChild("image");
    auto& rt = child.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    auto& fitter = child.AddComponent<RatioFitter>();
    fitter.fit = c.mode;
    fitter.SetRatio(c.ratio);
    EXPECT_EQ(rt.CanvasRect(), c.expected) << c.ratio;
  }
}

TEST(TextWidget, SetTextTracesOnlyChanges) {
  engine::World world;
  world.trace().KeepLines(true);
  auto& label = world.CreateRoot("clock").AddComponent<Text>();
  label.text = "set directly";
  label.SetText("10:30");
  label.SetText("10:30");
  label.SetText("10:31");
  auto lines = world.trace().Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, "text");
  EXPECT_EQ(lines[0].detail, "clock 10:30");
  EXPECT_EQ(lines[1].detail, "clock 10:31");
}

TEST(ButtonClick, RunsOnlyWhenActiveAliveAndInteractable) {
  engine::World world;
  auto& o = world.CreateRoot("ok");
  auto& image = o.AddComponent<Image>();
  auto& button = o.AddComponent<Button>();
  EXPECT_EQ(button.image, &image) << "a button uses its own object's image by default";
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  EXPECT_TRUE(button.Click());
  button.interactable = false;
  EXPECT_FALSE(button.Click());
  button.interactable = true;
  o.SetActive(false);
  EXPECT_FALSE(button.Click());
  o.SetActive(true);
  o.Destroy();
  EXPECT_FALSE(button.Click()) << "destroyed but not yet removed";
  EXPECT_EQ(clicks, 1);
}

struct HitWorld {
  engine::World world;
  engine::GameObject& phone = world.CreateRoot("phone");
  int clicksA = 0, clicksB = 0;
  Button* a = nullptr;
  Button* b = nullptr;

  HitWorld() {
    world.Build([&] {
      auto& ka = phone.AddChild("keyA");
      Place(ka, {0, 0, 500, 500});
      ka.AddComponent<Image>();
      a = &ka.AddComponent<Button>();
      // keyB overlaps keyA's right half and draws later, so it is on top there.
      auto& kb = phone.AddChild("keyB");
      Place(kb, {250, 0, 500, 500});
      b = &kb.AddComponent<Button>();
      // A decoration child of keyB with its own image: clicking it clicks keyB.
      auto& icon = kb.AddChild("icon");
      Place(icon, {600, 100, 50, 50});
      icon.AddComponent<Image>();
    });
    a->onClick.AddListener([this] { ++clicksA; });
    b->onClick.AddListener([this] { ++clicksB; });
  }
};

TEST(HitTesting, TopmostTargetWinsAndBlocksWhatIsBelow) {
  HitWorld w;
  EXPECT_EQ(HitTest(w.world, {100, 100}), w.a);
  EXPECT_EQ(HitTest(w.world, {300, 100}), w.b) << "later sibling is on top";
  EXPECT_EQ(HitTest(w.world, {620, 120}), w.b) << "a child image reaches its ancestor button";
  EXPECT_EQ(HitTest(w.world, {900, 900}), nullptr);

  w.b->interactable = false;
  EXPECT_EQ(HitTest(w.world, {300, 100}), nullptr) << "a disabled button on top still blocks";
  w.b->interactable = true;

  w.world.Find("/phone/keyB")->SetActive(false);
  EXPECT_EQ(HitTest(w.world, {300, 100}), w.a) << "inactive objects are not hit";
  w.world.Find("/phone/keyB")->SetActive(true);

  // A survivor root (an ad overlay) draws above the phone even though it was created first...
  auto& overlay = w.world.CreateRoot("overlay");
  overlay.SurviveSceneChange();
  auto& cover = overlay.AddChild("cover");
  Place(cover, {0, 0, 1080, 1920});
  auto& coverImage = cover.AddComponent<Image>();
  EXPECT_EQ(HitTest(w.world, {100, 100}), nullptr) << "a full-screen image blocks the phone";
  EXPECT_FALSE(ClickAt(w.world, {100, 100}));
  coverImage.raycastTarget = false;
  EXPECT_TRUE(ClickAt(w.world, {100, 100}));
  EXPECT_EQ(w.clicksA, 1);

  // ...and roots created later in the phone scene still draw below it.
  coverImage.raycastTarget = true;
  auto& late = w.world.CreateRoot("late");
  Place(late, {0, 0, 1080, 1920});
  auto& lateButton = late.AddComponent<Button>();
  EXPECT_EQ(HitTest(w.world, {100, 100}), nullptr);
  coverImage.raycastTarget = false;
  EXPECT_EQ(HitTest(w.world, {100, 100}), &lateButton);
}

TEST(HitTesting, FingerPressOnlyReachesTheButtonDrawnOnTopAtItsMiddle) {
  HitWorld w;
  EXPECT_EQ(FingerPoint(*w.b), (Vec2{500, 250}));
  EXPECT_TRUE(PressAsFinger(w.world, *w.b));

  auto& overlay = w.world.CreateRoot("overlay");
  overlay.SurviveSceneChange();
  auto& cover = overlay.AddChild("cover");
  Place(cover, {400, 200, 200, 100});  // a small image over keyB's middle only
  auto& coverImage = cover.AddComponent<Image>();
  EXPECT_FALSE(PressAsFinger(w.world, *w.b)) << "covered where the finger lands";
  coverImage.raycastTarget = false;
  w.b->interactable = false;
  EXPECT_FALSE(PressAsFinger(w.world, *w.b)) << "not interactable";
  EXPECT_EQ(w.clicksB, 1);

  // A button outside the canvas layout has no middle to be covered at.
  auto& bare = w.world.CreateRoot("bare").AddComponent<Button>();
  int bareClicks = 0;
  bare.onClick.AddListener([&] { ++bareClicks; });
  EXPECT_EQ(FingerPoint(bare), std::nullopt);
  EXPECT_TRUE(PressAsFinger(w.world, bare));
  EXPECT_EQ(bareClicks, 1);
}

// An ad still growing in covers only the window's middle: what is drawn below it is not reached
// by a finger, a press or a drag until the ad has gone, while the ad's own button is; a
// grown-up's question raised from the ad, a later cover, takes the touches from the ad meanwhile.
TEST(HitTesting, AShownScreenCoverTakesEveryTouchWhateverItsRect) {
  HitWorld w;
  Button* close = nullptr;
  Button* answer = nullptr;
  engine::GameObject* ad = nullptr;
  engine::GameObject* dialog = nullptr;
  w.world.Build([&] {
    auto& track = w.phone.AddChild("slider");
    Place(track, {0, 1500, 1080, 100});
    track.AddComponent<Slider>();
    auto& overlay = w.world.CreateRoot("overlay");
    overlay.SurviveSceneChange();
    ad = &overlay.AddChild("ad");
    Place(*ad, {300, 700, 400, 400});
    ad->AddComponent<Image>();
    ad->AddComponent<ScreenCover>();
    auto& button = ad->AddChild("close");
    Place(button, {300, 0, 100, 100});
    close = &button.AddComponent<Button>();
    dialog = &w.world.CreateRoot("dialog");
    dialog->SurviveSceneChange();
    dialog->AddComponent<ScreenCover>();
    auto& key = dialog->AddChild("answer");
    Place(key, {0, 0, 100, 100});
    answer = &key.AddComponent<Button>();
  });
  PointerInput pointer(w.world);
  EXPECT_EQ(HitTest(w.world, {50, 50}), answer);
  EXPECT_EQ(HitTest(w.world, {650, 750}), nullptr) << "the ad is below the question";

  dialog->SetActive(false);
  EXPECT_EQ(HitTest(w.world, {200, 200}), nullptr);
  EXPECT_FALSE(PressAsFinger(w.world, *w.b));
  EXPECT_FALSE(pointer.Down({540, 1550})) << "a slider outside the cover is not dragged";
  EXPECT_EQ(HitTest(w.world, {650, 750}), close);
  EXPECT_TRUE(PressAsFinger(w.world, *close));

  ad->SetActive(false);
  EXPECT_TRUE(PressAsFinger(w.world, *w.b));
  EXPECT_TRUE(pointer.Down({540, 1550}));
  EXPECT_EQ(w.clicksB, 1);
}

TEST(DrawOrder, ScenesThenSurvivorsParentsFirst) {
  engine::World world;
  auto& top = world.CreateRoot("top");
  top.SurviveSceneChange();
  auto& a = world.CreateRoot("a");
  a.AddChild("a1").AddChild("a1x");
  a.AddChild("a2", false).AddChild("hidden");
  a.AddChild("a3");
  world.CreateRoot("b");
  std::string order;
  ForEachInDrawOrder(world, [&](engine::GameObject& o) { order += o.name() + " "; });
  EXPECT_EQ(order, "a a1 a1x a3 b top ");
}

// The house ad lives in a root made at boot, a banner in one made when the first banner showed:
// while the ad is up the banner is neither seen above it nor tapped, and comes back once it goes.
TEST(DrawOrder, AShownScreenCoverDrawsAboveEverythingButLaterCovers) {
  engine::World world;
  auto& phone = world.CreateRoot("phone");
  Place(phone, {0, 0, 1080, 1920});
  auto& ads = world.CreateRoot("ads");
  ads.SurviveSceneChange();
  auto& houseAd = ads.AddChild("houseAd");
  Place(houseAd, {0, 0, 1080, 1920});
  houseAd.AddComponent<Image>();
  houseAd.AddComponent<ScreenCover>();
  houseAd.AddChild("card").AddChild("action");
  ads.AddChild("settings");
  auto& adScreen = world.CreateRoot("adScreen");
  adScreen.SurviveSceneChange();
  auto& banner = adScreen.AddChild("banner");
  Place(banner, {40, 1400, 1000, 150});
  auto& bannerButton = banner.AddComponent<Button>();
  // A grown-up's question a tap on the ad raised: a later cover, drawn above the ad.
  auto& gate = world.CreateRoot("gate");
  gate.SurviveSceneChange();
  gate.AddComponent<ScreenCover>();

  auto order = [&] {
    std::string names;
    ForEachInDrawOrder(world, [&](engine::GameObject& o) { names += o.name() + " "; });
    return names;
  };
  gate.SetActive(false);
  EXPECT_EQ(order(), "phone ads settings adScreen banner houseAd card action ");
  EXPECT_EQ(HitTest(world, {540, 1450}), nullptr) << "the banner takes no tap under the ad";

  gate.SetActive(true);
  EXPECT_EQ(order(), "phone ads settings adScreen banner houseAd card action gate ");

  houseAd.SetActive(false);
  gate.SetActive(false);
  EXPECT_EQ(order(), "phone ads settings adScreen banner ");
  EXPECT_EQ(HitTest(world, {540, 1450}), &bannerButton);
}

TEST(CanvasMapping, UniformScaleWithLetterbox) {
  struct Case {
    float w, h, scale;
    Rect area;
  };
  for (const Case& c : {
           Case{540, 960, 0.5f, {0, 0, 540, 960}},
           Case{1000, 960, 0.5f, {230, 0, 540, 960}},  // too wide: bars left and right
           Case{540, 1200, 0.5f, {0, 120, 540, 960}},  // too tall: bars top and bottom
           Case{2160, 3840, 2.0f, {0, 0, 2160, 3840}},
       }) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    CanvasView view(c.w, c.h);
    EXPECT_FLOAT_EQ(view.scale(), c.scale);
    EXPECT_EQ(view.CanvasArea(), c.area);
    Vec2 back = view.ToCanvas(view.ToWindow(Vec2{100, 1800}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 1800, 1e-3);
  }
  CanvasView wide(1000, 960);
  EXPECT_EQ(wide.ToCanvas({230, 0}), (Vec2{0, 0}));
  EXPECT_FALSE(wide.InsideCanvas({100, 500})) << "a tap on the bar is outside the canvas";
  EXPECT_TRUE(wide.InsideCanvas({500, 500}));
}

}  // namespace
}  // namespace ui
