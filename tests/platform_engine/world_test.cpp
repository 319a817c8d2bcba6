// Object lifecycle, listener lists, handles, scene changes and the main-thread queue.
#include "platform/engine/world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/listener_list.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Every hook writes through log, which stays null until AddHooks fills it in. A hook that ran
// before then would dereference null.
struct Hooks : Component {
  Log* log = nullptr;
  std::string tag;
  void OnCreate() override { log->push_back(tag + ".create"); }
  void OnEnable() override { log->push_back(tag + ".enable"); }
  void OnStart() override { log->push_back(tag + ".start"); }
  void OnFrame() override { log->push_back(tag + ".frame"); }
  void OnDisable() override { log->push_back(tag + ".disable"); }
  void OnDestroy() override { log->push_back(tag + ".destroy"); }
};

// AddComponent returns before log and tag are set, so OnCreate must not run inside it. Callers
// ensure that by attaching within World::Build or below an inactive parent. On an active object
// outside Build the hook would run too early, as the Single tests show by finding Instance set
// right after AddComponent.
Hooks& AddHooks(GameObject& o, Log& log, std::string tag) {
  auto& h = o.AddComponent<Hooks>();
  h.log = &log;
  h.tag = std::move(tag);
  return h;
}

TEST(Lifecycle, HooksRunInOrderAndDestroyIsDeferred) {
  World world;
  Log log;
  auto& obj = world.CreateRoot("a");
  world.Build([&] { AddHooks(obj, log, "a"); });
  EXPECT_EQ(log, (Log{"a.create", "a.enable"}));
  // The first frame runs OnStart and then OnFrame, the second only OnFrame, which gives one start
  // and two frame entries.
  world.Frame();
  world.Frame();
  EXPECT_EQ(log, (Log{"a.create", "a.enable", "a.start", "a.frame", "a.frame"}));
  log.clear();
  Handle<GameObject> handle(&obj);
  obj.Destroy();
  EXPECT_FALSE(handle) << "a destroyed object reads dead at once";
  EXPECT_TRUE(log.empty()) << "hooks wait for the end of the frame";
  // The destroyed object gets no further OnFrame: this frame adds only disable and destroy to the
  // cleared log.
  world.Frame();
  EXPECT_EQ(log, (Log{"a.disable", "a.destroy"}));
  EXPECT_TRUE(world.roots().empty());
}

TEST(Lifecycle, CreationWaitsForTheFirstEffectiveActivation) {
  World world;
  Log log;
  auto& parent = world.CreateRoot("p", false);
  auto& child = parent.AddChild("c");
  AddHooks(child, log, "c");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  // No frame runs in this test, so the hooks must fire inside SetActive itself. That is also why
  // no start entry appears.
  parent.SetActive(true);
  EXPECT_EQ(log, (Log{"c.create", "c.enable"}));
  // Switching off and on again repeats only disable and enable. OnCreate runs once per component.
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(log, (Log{"c.create", "c.enable", "c.disable", "c.enable"}));
}

TEST(Lifecycle, ActiveChangesAreTracedOnlyWhenTheOwnFlagChanges) {
  World world;
  world.trace().KeepLines(true);
  auto& o = world.CreateRoot("panel");
  // CreateRoot makes the object active by default, so this call changes nothing. Of the three
  // calls only the first SetActive(false) flips the flag and leaves a line.
  o.SetActive(true);
  o.SetActive(false);
  o.SetActive(false);
  auto lines = world.trace().Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Format(), "0 0.000 active panel false");
}

TEST(ListenerList, AListenerThatClearsItsListDoesNotStopTheRestOfThatInvocation) {
  ListenerList list;
  Log log;
  // The closure goes on using its captures after removing itself, so Invoke has to keep it alive
  // until it returns.
  list.AddListener([&] {
    log.push_back("first");
    list.RemoveAllListeners();
    list.AddListener([&] { log.push_back("added"); });
  });
  list.AddListener([&] { log.push_back("second"); });
  list.Invoke();
  EXPECT_EQ(log, (Log{"first", "second"}));
  list.Invoke();
  EXPECT_EQ(log, (Log{"first", "second", "added"}));
}

// A singleton-style component in the usual shape: the first live one wins.
struct Single : Component {
  // One handle is shared by every test and world in the process. Nothing resets it: it reads false
  // once its target is destroyed or its world is gone.
  static inline Handle<Single> Instance;
  void OnCreate() override {
    if (Instance) return;
    Instance = this;
  }
};

TEST(Handles, ASecondInstanceLeavesTheFirstAndADeadOneIsReplaced) {
  World world;
  auto& first = world.CreateRoot("first").AddComponent<Single>();
  world.CreateRoot("second").AddComponent<Single>();
  EXPECT_EQ(Single::Instance.Get(), &first);
  first.gameObject().Destroy();
  world.Frame();
  // The second component is still alive but is not promoted, because its OnCreate already ran and
  // returned early. The next one created takes the empty place.
  auto& third = world.CreateRoot("third").AddComponent<Single>();
  EXPECT_EQ(Single::Instance.Get(), &third);
}

TEST(Handles, AWorldGoingAwayLeavesNoLiveInstance) {
  {
    World world;
    world.CreateRoot("only").AddComponent<Single>();
    EXPECT_TRUE(Single::Instance);
  }
  EXPECT_FALSE(Single::Instance);
}

class TwoScenes : public SceneSource {
 public:
  struct Prepared : PreparedScene {
    int index;
    explicit Prepared(int i) : index(i) {}
    void Build(World& world, int) override {
      world.CreateRoot(index == 0 ? "Boot" : "Phone");
      if (index == 0) world.CreateRoot("Keeper").SurviveSceneChange();
    }
  };
  // Progress is reported before the index check, so a failing load has already called back with
  // 0.5 when it throws. Only 0 and 1 build a scene.
  std::unique_ptr<PreparedScene> Prepare(int index, const std::function<void(float)>& p) override {
    p(0.5f);
    if (index > 1) throw std::runtime_error("scene " + std::to_string(index) + ": no such scene");
    return std::make_unique<Prepared>(index);
  }
};

TEST(Scenes, AsyncLoadClimbsTo09ThenReplacesAllButSurvivors) {
  World world;
  TwoScenes source;
  world.SetSceneSource(&source);
  world.StartScene(0);
  // StartScene builds within the call, since no frame has run yet.
  ASSERT_NE(world.Find("/Boot"), nullptr);
  auto load = world.LoadSceneAsync(1);
  std::vector<float> progress;
  while (!load->isDone()) {
    world.Frame();
    // Sampled after each frame, so entry i holds the progress after i + 1 frames and the last
    // entry comes from the frame that finished the load.
    progress.push_back(load->progress());
  }
  EXPECT_EQ(progress.size(), World::kDeterministicLoadFrames);
  // Entry N/2 - 1 is taken after half of the N frames, and half of 0.9 is 0.45. The final frame
  // then reads 1.0 instead of 0.9.
  EXPECT_NEAR(progress[World::kDeterministicLoadFrames / 2 - 1], 0.45f, 1e-6);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(world.Find("/Boot"), nullptr);
  EXPECT_NE(world.Find("/Keeper"), nullptr);
  EXPECT_NE(world.Find("/Phone"), nullptr);
  EXPECT_EQ(world.activeScene(), 1);
}

TEST(Scenes, AFailedPreparationIsReportedNotThrownIntoTheFrame) {
  World world;
  TwoScenes source;
  world.SetSceneSource(&source);
  // The returned operation is dropped, yet the load still runs to its end and its error shows up
  // in world.failure().
  world.LoadSceneAsync(5);
  for (uint64_t i = 0; i < World::kDeterministicLoadFrames; ++i) world.Frame();
  ASSERT_TRUE(world.failure());
  EXPECT_EQ(*world.failure(), "scene 5: no such scene");
}

TEST(MainThreadQueue, WorkerPostsRunOnTheMainThread) {
  World world;
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> ran{0};
  std::atomic<bool> offMain{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        world.queue().Post([&] {
          if (std::this_thread::get_id() != mainId) offMain = true;
          ++ran;
        });
      }
    });
  }
  // Joining first puts all 4 x 50 = 200 posts in the queue, so the single frame below has to drain
  // every one of them.
  for (auto& w : workers) w.join();
  world.Frame();
  EXPECT_EQ(ran, 200);
  EXPECT_FALSE(offMain);
}

// The thread sanitizer watches this: a line from a worker reads the frame's time under the
// trace's lock while the frame advances it.
TEST(Trace, AWorkerWritesWhileFramesRunAndItsLinesCarryAFrameThatHasBegun) {
  World world;
  world.trace().KeepLines(true);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) world.trace().Write("log", "worker");
    done = true;
  });
  int frames = 0;
  // At least five frames run even if the worker finishes first, so the frame number does advance.
  while (!done || frames < 5) {
    world.Frame();
    ++frames;
  }
  worker.join();
  const auto lines = world.trace().Lines();
  ASSERT_EQ(lines.size(), 200u);
  // Lines lie in writing order, so their frames may not go down. The first line needs no upper
  // check of its own, being no greater than the second.
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_GE(lines[i].frame, lines[i - 1].frame);
    EXPECT_LE(lines[i].frame, static_cast<uint64_t>(frames));
  }
}

TEST(MainThreadQueue, AReservedPostArrivesAtItsFrameOnADeterministicClock) {
  World world;
  int arrivedAt = 0;
  auto ticket = world.queue().Reserve(3);
  std::thread worker([ticket, &world, &arrivedAt]() mutable {
    ticket.Post([&] { arrivedAt = static_cast<int>(world.time().frameCount); });
  });
  // The post is made before any frame has run, so arriving at 3 shows that an early post is held
  // back for its reserved frame.
  worker.join();
  for (int i = 0; i < 5; ++i) world.Frame();
  EXPECT_EQ(arrivedAt, 3);
}

TEST(MainThreadQueue, ASlowWorkerIsWaitedForAtTheDueFrame) {
  World world;
  int arrivedAt = 0;
  auto ticket = world.queue().Reserve(2);
  std::thread worker([ticket, &world, &arrivedAt]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ticket.Post([&] { arrivedAt = static_cast<int>(world.time().frameCount); });
  });
  world.Frame();
  // Frame 2 is due long before the worker's 30 ms are over, so this call must block until the
  // ticket is posted. Otherwise arrivedAt would still be 0.
  world.Frame();
  worker.join();
  EXPECT_EQ(arrivedAt, 2);
}

}  // namespace
}  // namespace engine
