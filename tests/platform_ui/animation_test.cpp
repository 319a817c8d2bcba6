// Flag tweens, panel intros/outros and particles: time-driven widget state on the fixed clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/rect_transform.h"

namespace ui {
namespace {

// 10 fixed steps per second keep the expected values exact.
std::unique_ptr<engine::FrameClock> TenthClock() {
  return std::make_unique<engine::FixedStepClock>(0.1);
}

void Frames(engine::World& w, int n) {
  for (int i = 0; i < n; ++i) w.Frame();
}

// Members initialise in the order they are declared, so world has to stay first: the three
// references below it are bound to objects made through it.
struct AnimWorld {
  engine::World world{TenthClock()};
  engine::GameObject& panel = world.CreateRoot("panel");
  RectTransform& rt = panel.AddComponent<RectTransform>();
  Animator& animator = panel.AddComponent<Animator>();
};

// Boils the animated property down to one number. Slide is read by y and Scale by x alone, so a
// case that moves only slide.x, or scales the two axes differently, would not be checked properly.
float Read(const RectTransform& rt, TweenKind kind) {
  switch (kind) {
    case TweenKind::Fade:
      return rt.alpha;
    case TweenKind::Slide:
      return rt.slide.y;
    default:
      return rt.scale.x;
  }
}

TEST(FlagTweens, StartMidAndEndForEachKind) {
  struct Case {
    TweenKind kind;
    Vec2 from, to;
    Easing easing;
    float start, mid, end;  // the value after 0, 5 and 10 frames of a one-second tween
  };
  // Works out to 0.875, a cubic ease-out 1 - (1 - t)^3 at t = 0.5, where the linear fade stands at
  // 0.5. The two curves agree at both ends, so only the middle reading tells them apart.
  const float easeOutMid = 1 - 0.5f * 0.5f * 0.5f;
  for (const Case& c : {
           Case{TweenKind::Fade, {0, 0}, {1, 0}, Easing::Linear, 0, 0.5f, 1},
           Case{TweenKind::Slide, {0, 400}, {0, 0}, Easing::Linear, 400, 200, 0},
           Case{TweenKind::Scale, {1, 1}, {2, 2}, Easing::Linear, 1, 1.5f, 2},
           Case{TweenKind::Fade, {0, 0}, {1, 0}, Easing::EaseOut, 0, easeOutMid, 1},
       }) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    AnimWorld w;
    // The first tween plays when the flag turns true, the second when it turns false. The second
    // is left empty here because the flag is never cleared.
    w.animator.animations = {{"open", {c.kind, c.from, c.to, 1.0f, c.easing}, {}}};
    w.animator.SetBool("open", true);
    // No frame has run yet: SetBool itself must put the start value on the transform, or the panel
    // would show its old state until the next frame.
    EXPECT_NEAR(Read(w.rt, c.kind), c.start, 1e-4);
    Frames(w.world, 5);
    EXPECT_NEAR(Read(w.rt, c.kind), c.mid, 1e-4);
    Frames(w.world, 5);
    EXPECT_NEAR(Read(w.rt, c.kind), c.end, 1e-4);
    EXPECT_FALSE(w.animator.IsAnimating());
    Frames(w.world, 3);
    EXPECT_NEAR(Read(w.rt, c.kind), c.end, 1e-4) << "a finished tween stays at its end";
  }
}

TEST(FlagTweens, LaterSetReplacesRunningTweenAndZeroDurationIsImmediate) {
  AnimWorld w;
  // Linear by default, so three steps of 0.1 s leave the one-second fade-in at 0.3. The way out
  // has no duration and needs no frame at all.
  w.animator.animations = {
      {"show", {TweenKind::Fade, {0, 0}, {1, 0}, 1.0f}, {TweenKind::Fade, {1, 0}, {0, 0}, 0}}};
  w.animator.SetBool("show", true);
  Frames(w.world, 3);
  EXPECT_NEAR(w.rt.alpha, 0.3f, 1e-4);
  w.animator.SetBool("show", false);  // zero duration: at once, and the fade-in is gone
  EXPECT_FLOAT_EQ(w.rt.alpha, 0);
  Frames(w.world, 10);
  EXPECT_FLOAT_EQ(w.rt.alpha, 0) << "the replaced fade-in must not come back";

  // A tween of another property replaces the running one too, which then lands on its end.
  w.animator.animations.push_back({"wiggle", {TweenKind::Slide, {0, 50}, {0, 0}, 1.0f}, {}});
  w.animator.SetBool("show", true);
  Frames(w.world, 3);
  // The fade has reached only about 0.3 here. The animator runs one tween at a time, so starting
  // the slide pushes alpha straight to 1 instead of leaving it stuck part way.
  w.animator.SetBool("wiggle", true);
  EXPECT_FLOAT_EQ(w.rt.alpha, 1);
  EXPECT_FLOAT_EQ(w.rt.slide.y, 50);
  Frames(w.world, 5);
  EXPECT_NEAR(w.rt.slide.y, 25, 1e-4);
  EXPECT_FLOAT_EQ(w.rt.alpha, 1);
}

TEST(FlagTweens, DeactivationSnapsToEndAndFlagsSurviveUntilReactivation) {
  AnimWorld w;
  w.animator.animations = {{"open", {TweenKind::Scale, {0, 0}, {1, 1}, 1.0f}, {}}};
  w.animator.SetBool("open", true);
  // Two frames bring the scale to about 0.2, so the 1 read after hiding can come only from the
  // snap to the end.
  Frames(w.world, 2);
  w.panel.SetActive(false);
  EXPECT_FLOAT_EQ(w.rt.scale.x, 1);
  EXPECT_TRUE(w.animator.GetBool("open"));
  EXPECT_FALSE(w.animator.GetBool("never set"));
  w.animator.SetBool("open", true);  // while inactive: the end state, no tween left running
  EXPECT_FLOAT_EQ(w.rt.scale.x, 1);
  EXPECT_FALSE(w.animator.IsAnimating());
}

// Activated again, the state machine restarts: initial flags, the scene's layout, and a way
// out only from where a way in has led.
TEST(FlagTweens, ReactivationRestartsTheStateMachine) {
  AnimWorld w;
  // These values are written after the animator was added but before any flag is set, and they
  // still count as the layout that reactivation brings back.
  w.rt.alpha = 0.8f;  // the scene's layout
  w.rt.slide = {0, 7};
  w.animator.startTrue = {"shown"};
  w.animator.animations = {
      {"in", {TweenKind::Fade, {0, 0}, {1, 0}, 0.5f}, {TweenKind::Fade, {1, 0}, {0, 0}, 0.5f}},
      {"shown", {}, {TweenKind::Scale, {1, 1}, {0.5f, 0.5f}, 0.5f}}};
  // No frames run between these three sets, so each cuts the previous tween short: the fade-in
  // lands on 1, then the scale lands on 0.5, and only the fade-out is left to play. Ten frames are
  // twice its 0.5 s.
  w.animator.SetBool("in", true);
  w.animator.SetBool("shown", false);
  w.animator.SetBool("in", false);
  Frames(w.world, 10);
  ASSERT_FLOAT_EQ(w.rt.alpha, 0);
  ASSERT_FLOAT_EQ(w.rt.scale.x, 0.5f);

  w.panel.SetActive(false);
  w.panel.SetActive(true);
  EXPECT_FLOAT_EQ(w.rt.alpha, 0.8f) << "shown as laid out, not as the way out left it";
  EXPECT_FLOAT_EQ(w.rt.scale.x, 1);
  EXPECT_FLOAT_EQ(w.rt.slide.y, 7) << "a property no animation drives is left alone";
  EXPECT_FALSE(w.animator.GetBool("in"));
  EXPECT_TRUE(w.animator.GetBool("shown")) << "a flag that starts true is true again";

  // False from the entry state: traced, read as false, nothing plays.
  w.world.trace().KeepLines(true);
  w.animator.SetBool("in", false);
  Frames(w.world, 10);
  EXPECT_FLOAT_EQ(w.rt.alpha, 0.8f);
  EXPECT_FALSE(w.animator.GetBool("in"));
  // The last line is still the one from the set, so the ten frames after it must add no trace
  // lines of their own.
  EXPECT_EQ(w.world.trace().Lines().back().detail, "panel in false");
  // A flag that starts true leads out of the entry state.
  w.animator.SetBool("shown", false);
  Frames(w.world, 10);
  EXPECT_FLOAT_EQ(w.rt.scale.x, 0.5f);

  // A second false while the way out plays does not start it again from the top.
  w.animator.SetBool("in", true);
  Frames(w.world, 10);
  w.animator.SetBool("in", false);
  // Two of the fade-out's five frames have passed, so alpha is about 0.6. A restart would jump it
  // back to 1 and leave it at 0.4 after the three frames below, rather than 0.
  Frames(w.world, 2);
  float midway = w.rt.alpha;
  w.animator.SetBool("in", false);
  EXPECT_FLOAT_EQ(w.rt.alpha, midway);
  Frames(w.world, 3);
  EXPECT_FLOAT_EQ(w.rt.alpha, 0);
}

// A flag set while the object has never been shown does not become its layout.
TEST(FlagTweens, LayoutIsTheSceneValueEvenWhenSetBeforeFirstShown) {
  engine::World world{TenthClock()};
  engine::GameObject& panel = world.CreateRoot("panel");
  // Hidden before the components are added, so the animator has not been active by the time its
  // flag is set.
  panel.SetActive(false);
  auto& rt = panel.AddComponent<RectTransform>();
  auto& animator = panel.AddComponent<Animator>();
  animator.animations = {{"in", {TweenKind::Fade, {0, 0}, {0.3f, 0}, 0.5f}, {}}};
  animator.SetBool("in", true);
  // While hidden, the set applies the tween's end value directly. The first activation must then
  // undo it: alpha returns to the 1 the transform started with, not 0.3, and the flag is
  // forgotten.
  EXPECT_FLOAT_EQ(rt.alpha, 0.3f);
  panel.SetActive(true);
  EXPECT_FLOAT_EQ(rt.alpha, 1);
  EXPECT_FALSE(animator.GetBool("in"));
}

TEST(FlagTweens, EverySetIsTraced) {
  // No animations are configured: the trace belongs to the set itself, not to a tween. The
  // repeated true gets its own line, so equal values must not be filtered out before tracing. The
  // detail reads object name, flag, value.
  AnimWorld w;
  w.world.trace().KeepLines(true);
  w.animator.SetBool("isOn", true);
  w.animator.SetBool("isOn", true);
  w.animator.SetBool("isOn", false);
  auto lines = w.world.trace().Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].kind, "flag");
  EXPECT_EQ(lines[0].detail, "panel isOn true");
  EXPECT_EQ(lines[1].detail, "panel isOn true");
  EXPECT_EQ(lines[2].detail, "panel isOn false");
}

TEST(FlagTweens, DestroyedAnimatorLeavesTheFrameSafe) {
  AnimWorld w;
  w.animator.animations = {{"open", {TweenKind::Fade, {0, 0}, {1, 0}, 1.0f}, {}}};
  w.animator.SetBool("open", true);
  // Destroyed while its tween still has the full second to run, so the frames below would reach
  // the animator if it stayed registered for ticking.
  w.panel.Destroy();
  Frames(w.world, 3);  // would touch freed memory if the ticker outlived the animator
  EXPECT_TRUE(w.world.roots().empty());
}

// As in AnimWorld, world is declared first because the references after it depend on it.
struct PanelWorld {
  engine::World world{TenthClock()};
  engine::GameObject& panel = world.CreateRoot("panel");
  RectTransform& rt = panel.AddComponent<RectTransform>();
  PanelAnimator& anim = panel.AddComponent<PanelAnimator>();
};

TEST(FlagTweens, EverySetClaimsItsFlagOnly) {
  AnimWorld w;
  engine::ClaimTicket in = w.animator.ClaimFlag("MenuIn");
  engine::ClaimTicket out = w.animator.ClaimFlag("MenuOut");
  // Writes back the value just read, so nothing changes but the claim. A shortcut that returns
  // early on an equal value would leave the old ticket holding.
  w.animator.SetBool("MenuIn", w.animator.GetBool("MenuIn"));
  EXPECT_FALSE(in.Holds()) << "a set claims the flag even when the value stays";
  EXPECT_TRUE(out.Holds()) << "another flag of the same animator is a different thing";
  // A ticket may outlive its animator: asking it afterwards must work and answer false, with no
  // frame needed in between.
  w.panel.Destroy();
  EXPECT_FALSE(out.Holds());
}

TEST(PanelAnimation, CallbackRunsOnceOnTheFrameItEnds) {
  PanelWorld w;
  // The fade ends on frame 3 and the slide on frame 5. After four frames alpha is therefore
  // already 1 while the callback still waits, and the two frames run past the end would expose a
  // second call.
  w.anim.intro = {{TweenKind::Fade, {0, 0}, {1, 0}, 0.3f},
                  {TweenKind::Slide, {0, 500}, {0, 0}, 0.5f}};
  int done = 0;
  uint64_t doneFrame = 0;
  w.anim.PlayIntro([&] {
    ++done;
    doneFrame = w.world.time().frameCount;
  });
  EXPECT_FLOAT_EQ(w.rt.slide.y, 500);
  Frames(w.world, 4);
  EXPECT_EQ(done, 0) << "waits for the longest tween";
  EXPECT_FLOAT_EQ(w.rt.alpha, 1);
  Frames(w.world, 3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(doneFrame, 5u);
  EXPECT_FLOAT_EQ(w.rt.slide.y, 0);
}

TEST(PanelAnimation, ZeroDurationsAndReplacement) {
  PanelWorld w;
  w.anim.intro = {{TweenKind::Fade, {0, 0}, {1, 0}, 1.0f}};
  w.anim.outro = {{TweenKind::Fade, {1, 0}, {0, 0}, 0}};
  int intro = 0, outro = 0;
  w.anim.PlayIntro([&] { ++intro; });
  Frames(w.world, 2);
  // Alpha changes inside PlayOutro, but the callback comes on the next frame, so a caller is not
  // called back before PlayOutro has returned.
  w.anim.PlayOutro([&] { ++outro; });
  EXPECT_FLOAT_EQ(w.rt.alpha, 0) << "zero duration applies at once";
  EXPECT_EQ(outro, 0);
  Frames(w.world, 1);
  EXPECT_EQ(outro, 1);
  // The replaced intro would have ended on its tenth frame. By now 18 have run since it started,
  // so a callback it still held would have fired.
  Frames(w.world, 15);
  EXPECT_EQ(intro, 0) << "a replaced play never calls back";
  EXPECT_EQ(outro, 1);
  EXPECT_FLOAT_EQ(w.rt.alpha, 0);

  // A callback that starts the next play gets its own callback later, not a repeat.
  w.anim.outro = {{TweenKind::Fade, {1, 0}, {0, 0}, 0.2f}};
  // PlayOutro is called from inside the intro's own callback, so the animator must have let go of
  // the finished play before calling, or it would overwrite the new one or call twice. The outro
  // takes two frames: 0.5 after the first, 0 after the second.
  w.anim.PlayIntro([&] { w.anim.PlayOutro([&] { ++outro; }); });
  Frames(w.world, 10);  // the intro ends; the outro starts from full alpha on this frame
  EXPECT_FLOAT_EQ(w.rt.alpha, 1);
  Frames(w.world, 1);
  EXPECT_NEAR(w.rt.alpha, 0.5f, 1e-4);
  Frames(w.world, 1);
  EXPECT_FLOAT_EQ(w.rt.alpha, 0);
  EXPECT_EQ(outro, 2);
}

// Runs one effect in a world of its own and returns a copy of its particles, which stays valid
// after that world is gone. At 30 per second each 0.1 s frame adds 3, and a lifetime of 2 s is 20
// frames.
std::vector<Particle> Emitted(int seed, const char* name, int frames, bool stopHalfway = false) {
  engine::World world{TenthClock()};
  auto& o = world.CreateRoot(name);
  auto& fx = o.AddComponent<ParticleEffect>();
  fx.seed = seed;
  fx.rate = 30;
  fx.lifetime = 2;
  for (int i = 0; i < frames; ++i) {
    // Stops before frame i runs: with 20 frames, ten have emitted 30 particles and the other ten
    // only age them.
    if (stopHalfway && i == frames / 2) fx.Stop();
    world.Frame();
  }
  return fx.particles();
}

// Compares exactly and in order, without a tolerance, since equal seeds must repeat the same
// arithmetic. Colour is not compared.
bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].size != b[i].size) return false;
  }
  return true;
}

TEST(Particles, DeterministicPerSeedAndFadeAfterStop) {
  auto first = Emitted(0, "stars", 10);
  EXPECT_EQ(first.size(), 30u) << "30 per second for one second";
  EXPECT_TRUE(Same(first, Emitted(0, "stars", 10))) << "same path, same particles";
  EXPECT_FALSE(Same(first, Emitted(0, "confetti", 10))) << "another path seeds differently";
  EXPECT_TRUE(Same(Emitted(7, "a", 10), Emitted(7, "b", 10)))
      << "an explicit seed wins over the path";
  // Nothing is older than one second after ten frames, so a speed of at most 200 per second bounds
  // the distance.
  for (auto& p : first) EXPECT_LE(std::hypot(p.position.x, p.position.y), 200.0f * 1.0f + 1e-3);

  auto stopped = Emitted(0, "stars", 20, true);  // stopped after 1 s: nothing new, old ones fading
  EXPECT_FALSE(stopped.empty());
  for (auto& p : stopped) EXPECT_LT(p.color.a, 1.0f);
  EXPECT_LE(stopped.size(), 30u);
  // Stopped after 20 frames with 20 more to run, exactly the 2 s lifetime of the youngest
  // particles.
  EXPECT_TRUE(Emitted(0, "stars", 40, true).empty()) << "all gone a lifetime after the stop";
}

TEST(Particles, HugeRatesAndTimeScalesStayWithinTheCap) {
  struct Case {
    float rate;
    double timeScale;
  };
  // Even the mildest case asks for 1e9 * 0.1 = 1e8 particles a frame. With a time scale of 1e308,
  // 20 * 1e307 exceeds the largest double and becomes infinite, so the count has to be limited
  // before it is turned into an integer.
  for (auto c : {Case{1e9f, 1}, Case{20, 1e12}, Case{20, 1e308}, Case{3e38f, 1e308}}) {
    engine::World world{TenthClock()};
    auto& fx = world.CreateRoot("fx").AddComponent<ParticleEffect>();
    fx.rate = c.rate;
    // Long enough that particles do not expire in the cases with the smaller time scales, so there
    // the cap alone holds the count down.
    fx.lifetime = 1e30f;
    world.SetTimeScale(c.timeScale);
    for (int i = 0; i < 5; ++i) world.Frame();
    EXPECT_LE(fx.particles().size(), ParticleEffect::kMaxParticles)
        << c.rate << " x " << c.timeScale;
  }
}

}  // namespace
}  // namespace ui
