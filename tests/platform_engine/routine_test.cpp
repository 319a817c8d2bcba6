// Timed routine semantics: when each kind of wait resumes, and when routines die.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/awaitable_request.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

// Opts out of per-frame calls, so once started this component never asks for a frame itself.
// NextDueIn then reflects the routines it hosts and nothing else.
struct Host : Component {
  bool WantsFrame() const override { return false; }
};

using Log = std::vector<std::string>;

// Logs once before the wait and once after it, with the frame number at which it resumed. A log of
// size one therefore means the routine is still suspended, or was dropped while waiting.
Routine WaitOnce(Log* log, WaitKind kind, double seconds, World* world) {
  log->push_back("begin");
  switch (kind) {
    case WaitKind::NextFrame:
      co_await NextFrame{};
      break;
    case WaitKind::EndOfFrame:
      co_await EndOfFrame{};
      break;
    case WaitKind::Scaled:
      co_await Seconds{seconds};
      break;
    case WaitKind::Real:
      co_await RealSeconds{seconds};
      break;
    // A kind without a wait here falls through without suspending, so both entries would be logged
    // during the starting call.
    default:
      break;
  }
  log->push_back("end@" + std::to_string(world->time().frameCount));
}

// Counts before it waits: one during the starting call, then one per frame that resumes it. It has
// no exit of its own, so it ends only when the world drops it.
Routine Counter(int* count) {
  for (;;) {
    ++*count;
    co_await NextFrame{};
  }
}

struct WaitCase {
  const char* name;
  WaitKind kind;
  double seconds;
  double timeScale;
  int expectedFrame;  // 0: still waiting after 100 frames
};

class WaitResumes : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitResumes, AtTheExpectedFrame) {
  const WaitCase& c = GetParam();
  World world;  // fixed step of 1/60 s
  world.SetTimeScale(c.timeScale);
  auto& host = world.CreateRoot("host").AddComponent<Host>();
  Log log;
  host.StartRoutine(WaitOnce(&log, c.kind, c.seconds, &world));
  ASSERT_EQ(log, Log{"begin"}) << "a routine runs to its first wait during the starting call";
  for (int i = 0; i < 100; ++i) world.Frame();
  if (c.expectedFrame == 0) {
    EXPECT_EQ(log.size(), 1u);
  } else {
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "end@" + std::to_string(c.expectedFrame));
  }
}

// Frames follow from the fixed step: 0.5 s at 1/60 s a frame is 30 frames, and at scale 2 each
// frame covers 2/60 s, hence 15. At scale 0 scaled time stands still, while a real wait still
// takes 30 frames. A wait of zero seconds suspends all the same and ends in frame 1, not within
// the starting call.
INSTANTIATE_TEST_SUITE_P(
    Engine, WaitResumes,
    ::testing::Values(WaitCase{"NextFrame", WaitKind::NextFrame, 0, 1, 1},
                      WaitCase{"EndOfFrame", WaitKind::EndOfFrame, 0, 1, 1},
                      WaitCase{"ZeroSeconds", WaitKind::Scaled, 0, 1, 1},
                      WaitCase{"HalfSecond", WaitKind::Scaled, 0.5, 1, 30},
                      WaitCase{"HalfSecondAtDoubleSpeed", WaitKind::Scaled, 0.5, 2, 15},
                      WaitCase{"ScaledFrozenAtZero", WaitKind::Scaled, 0.5, 0, 0},
                      WaitCase{"RealIgnoresTimeScale", WaitKind::Real, 0.5, 0, 30},
                      WaitCase{"ZeroRealSeconds", WaitKind::Real, 0, 1, 1}),
    [](const auto& info) { return info.param.name; });

// How long a window may sleep after a frame: each kind of wait says when it ends.
struct DueCase {
  const char* name;
  WaitKind kind;  // None: no routine at all
  double seconds;
  double timeScale;
  // Seconds of unscaled time until a frame is needed: 0 asks for the next frame at once,
  // kNothingDue for none at all.
  double dueIn;
};

class NextDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(NextDue, FollowsTheWaitingRoutines) {
  const DueCase& c = GetParam();
  World world;
  world.SetTimeScale(c.timeScale);
  auto& host = world.CreateRoot("host").AddComponent<Host>();
  EXPECT_EQ(world.NextDueIn(), 0) << "a component not started yet starts in the next frame";
  // Gets the host's own start out of the way; otherwise it would keep the result at 0 and hide
  // what the routine asks for.
  world.Frame();
  Log log;
  if (c.kind != WaitKind::None) host.StartRoutine(WaitOnce(&log, c.kind, c.seconds, &world));
  if (c.dueIn == kNothingDue)
    EXPECT_EQ(world.NextDueIn(), kNothingDue);
  else
    EXPECT_NEAR(world.NextDueIn(), c.dueIn, 1e-9);
}

// A scaled wait is divided by the time scale: 0.5 s at scale 2 is over in 0.25 s. At scale 0 it
// would never end, so it must report nothing due rather than a finite time.
INSTANTIATE_TEST_SUITE_P(
    Engine, NextDue,
    ::testing::Values(DueCase{"NothingWaits", WaitKind::None, 0, 1, kNothingDue},
                      DueCase{"NextFrame", WaitKind::NextFrame, 0, 1, 0},
                      DueCase{"EndOfFrame", WaitKind::EndOfFrame, 0, 1, 0},
                      DueCase{"HalfSecond", WaitKind::Scaled, 0.5, 1, 0.5},
                      DueCase{"HalfSecondAtDoubleSpeed", WaitKind::Scaled, 0.5, 2, 0.25},
                      DueCase{"ScaledFrozenAtZero", WaitKind::Scaled, 0.5, 0, kNothingDue},
                      DueCase{"RealIgnoresTimeScale", WaitKind::Real, 0.5, 0, 0.5}),
    [](const auto& info) { return info.param.name; });

// Serves as frame hook and ticker at once, with both answers settable, so a test can move one
// source while the other stays put.
struct Idler : Component, Ticker {
  double frameIn = 0;
  double tickIn = kNothingDue;
  double NextFrameIn() const override { return frameIn; }
  double NextTickIn(const Time&) const override { return tickIn; }
  void Tick(const Time&) override {}
};

TEST(NextDue, TheEarliestOfHooksTickersAndPostsAndAPostFromAnyThreadWakes) {
  World world;
  auto& idler = world.CreateRoot("idler").AddComponent<Idler>();
  world.AddTicker(&idler);
  world.Frame();
  EXPECT_EQ(world.NextDueIn(), 0) << "a frame hook that keeps the default wants every frame";
  idler.frameIn = 0.7;
  idler.tickIn = 0.3;
  // The smaller of 0.7 and 0.3 wins; with the ticker silenced below, the hook's 0.7 is what
  // remains.
  EXPECT_DOUBLE_EQ(world.NextDueIn(), 0.3);
  idler.tickIn = kNothingDue;
  EXPECT_DOUBLE_EQ(world.NextDueIn(), 0.7);
  idler.gameObject().SetActive(false);
  EXPECT_EQ(world.NextDueIn(), kNothingDue) << "an inactive object's hooks do not run";

  int wakes = 0;
  world.queue().SetWakeUp([&] { ++wakes; });
  // The join comes before the check because the wake-up runs on the posting thread and `wakes` is
  // a plain int.
  std::thread([poster = world.queue().poster()] { poster.Post([] {}); }).join();
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(world.NextDueIn(), 0) << "a post waits for the next frame's drain";
  world.Frame();
  EXPECT_EQ(world.NextDueIn(), kNothingDue);
  world.queue().SetWakeUp(nullptr);
  world.queue().Post([] {});
  EXPECT_EQ(wakes, 1) << "a wake-up once replaced is not called again";
  world.RemoveTicker(&idler);
}

struct Recorder : Component {
  Log* log = nullptr;
  void OnFrame() override {
    // Starts the extra routine in the first frame only, from inside the hook, so its end-of-frame
    // wait begins while that same frame is running.
    if (world().time().frameCount == 1) StartRoutine(Tagged(log, "eof-from-hook", true));
  }
  // The tag is taken by value so that the coroutine keeps its own copy across the wait; a
  // reference to the caller's temporary would dangle by the time it is logged.
  static Routine Tagged(Log* log, std::string tag, bool endOfFrame) {
    if (endOfFrame) {
      co_await EndOfFrame{};
    } else {
      co_await NextFrame{};
    }
    log->push_back(tag);
  }
};

TEST(Routines, EndOfFrameResumesAfterTheFramesNextFrameWaits) {
  World world;
  auto& rec = world.CreateRoot("rec").AddComponent<Recorder>();
  Log log;
  rec.log = &log;
  rec.StartRoutine(Recorder::Tagged(&log, "eof", true));
  rec.StartRoutine(Recorder::Tagged(&log, "next", false));
  world.SetRenderPhase([&] { log.push_back("render"); });
  world.Frame();
  // The routine started from the hook still resumes in the frame that started it, after the older
  // one, and both come after the render phase.
  EXPECT_EQ(log, (Log{"next", "render", "eof", "eof-from-hook"}));
}

TEST(Routines, DieWithTheirObjectAndOnStopAll) {
  struct Case {
    const char* name;
    void (*kill)(GameObject&, Host&);
  };
  const Case cases[] = {
      {"deactivated", [](GameObject& o, Host&) { o.SetActive(false); }},
      {"parent deactivated", [](GameObject& o, Host&) { o.parent()->SetActive(false); }},
      {"destroyed", [](GameObject& o, Host&) { o.Destroy(); }},
      {"stop all", [](GameObject&, Host& h) { h.StopAllRoutines(); }},
  };
  for (const auto& c : cases) {
    World world;
    auto& obj = world.CreateRoot("root").AddChild("child");
    auto& host = obj.AddComponent<Host>();
    int count = 0;
    host.StartRoutine(Counter(&count));
    world.Frame();
    // One count from the starting call and one from the frame, which shows the routine was running
    // before it is killed.
    ASSERT_EQ(count, 2) << c.name;
    // The destroyed case frees the object during the frames below, so `obj` may be touched again
    // only if this handle still reads alive.
    Handle<GameObject> alive(&obj);
    c.kill(obj, host);
    for (int i = 0; i < 3; ++i) world.Frame();
    EXPECT_EQ(count, 2) << c.name;
    if (alive) {
      obj.SetActive(true);
      // Needed for the case that switched the parent off: activating the child alone would leave
      // it inactive in the tree, and the check would prove nothing.
      if (obj.parent()) obj.parent()->SetActive(true);
      world.Frame();
      EXPECT_EQ(count, 2) << c.name << ": a stopped routine never comes back";
    }
    EXPECT_EQ(world.RoutineCount(), 0u) << c.name;
  }
}

TEST(Routines, AStartOnAnInactiveObjectIsDropped) {
  World world;
  auto& host = world.CreateRoot("off", false).AddComponent<Host>();
  int count = 0;
  host.StartRoutine(Counter(&count));
  // Not even the part before the first wait runs, unlike a start on an active object, which would
  // count 1 here.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(world.RoutineCount(), 0u);
}

Routine DeactivatesItself(GameObject* self, Log* log) {
  log->push_back("before");
  self->SetActive(false);
  log->push_back("after");  // still runs to its next wait, then dies
  co_await NextFrame{};
  log->push_back("never");
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  World world;
  auto& obj = world.CreateRoot("self");
  auto& host = obj.AddComponent<Host>();
  Log log;
  // Both entries are logged inside this call; the two frames after it only show that nothing
  // resumes.
  host.StartRoutine(DeactivatesItself(&obj, &log));
  world.Frame();
  world.Frame();
  EXPECT_EQ(log, (Log{"before", "after"}));
  EXPECT_EQ(world.RoutineCount(), 0u);
}

Routine Inner(Log* log) {
  log->push_back("inner");
  co_await NextFrame{};
  log->push_back("inner done");
}

Routine Outer(Log* log) {
  co_await Inner(log);
  log->push_back("outer done");
}

// A wait condition is part of its routine: one that ends the routine (destroying its own
// object) leaves nothing to resume.
TEST(Routines, AConditionThatDestroysItsOwnObjectEndsTheRoutine) {
  World world;
  auto& host = world.CreateRoot("host").AddComponent<Host>();
  Log log;
  // The log and host are parameters, not captures, because a coroutine copies its parameters into
  // its own state but reaches captures through the lambda object.
  auto wait = [](Log* log, Host* h) -> Routine {
    co_await Until([h] {
      h->gameObject().Destroy();
      // Reports the wait as over, so only the destruction can keep "resumed" out of the log.
      return true;
    });
    log->push_back("resumed");
  };
  host.StartRoutine(wait(&log, &host));
  world.Frame();
  world.Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST(Routines, AwaitingARoutineRunsItFirst) {
  World world;
  auto& host = world.CreateRoot("h").AddComponent<Host>();
  Log log;
  host.StartRoutine(Outer(&log));
  EXPECT_EQ(log, Log{"inner"});
  world.Frame();
  // The outer routine goes on in the same frame in which the inner one ends; finishing costs no
  // extra frame.
  EXPECT_EQ(log, (Log{"inner", "inner done", "outer done"}));
}

// Holds its own copy of the request across the wait, yet sees the answer given through the
// caller's copy, so copies must share one state.
Routine AskFor(AwaitableRequest<int> request, int* answer) {
  *answer = co_await request;
}

TEST(Routines, AnAwaitableRequestResumesOnTheFrameAfterItsAnswer) {
  World world;
  auto& host = world.CreateRoot("h").AddComponent<Host>();
  AwaitableRequest<int> request;
  int answer = 0;
  host.StartRoutine(AskFor(request, &answer));
  world.Frame();
  EXPECT_EQ(answer, 0);
  request.Complete(7);
  world.Frame();
  EXPECT_EQ(answer, 7);
}

}  // namespace
}  // namespace engine
