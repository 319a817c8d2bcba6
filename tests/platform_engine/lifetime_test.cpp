// Object lifetime at the edges: handles after Destroy, destroy hooks that destroy or add more,
// scene changes asked for inside a frame, and scene builds that throw.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

struct Hooks : Component {
  Log* log = nullptr;
  std::string tag;
  std::function<void()> onDestroy;
  void OnDisable() override { log->push_back(tag + ".disable"); }
  void OnDestroy() override {
    log->push_back(tag + ".destroy");
    if (onDestroy) onDestroy();
  }
};

Hooks& AddHooks(GameObject& o, Log& log, std::string tag) {
  auto& h = o.AddComponent<Hooks>();
  h.log = &log;
  h.tag = std::move(tag);
  return h;
}

TEST(Lifetime, AComponentReadsDeadFromTheMomentItsObjectOrAnAncestorIsDestroyed) {
  for (bool destroyParent : {false, true}) {
    SCOPED_TRACE(destroyParent ? "parent destroyed" : "own object destroyed");
    World world;
    Log log;
    auto& parent = world.CreateRoot("parent");
    auto& child = parent.AddChild("child");
    Handle<Hooks> handle(&AddHooks(child, log, "c"));
    (destroyParent ? parent : child).Destroy();
    EXPECT_FALSE(handle);
    EXPECT_EQ(child.GetComponent<Hooks>(), nullptr);
    EXPECT_TRUE(log.empty()) << "its hooks wait for the end of the frame";
    world.Frame();
    EXPECT_EQ(log, (Log{"c.disable", "c.destroy"}));
  }
}

// Whatever a destroy hook destroys gets its own hooks, wherever it sits in the tree and
// however long the chain is.
TEST(Lifetime, ObjectsDestroyedByDestroyHooksRunTheirHooksToo) {
  World world;
  Log log;
  auto& early = world.CreateRoot("early");
  auto& earlyChild = early.AddChild("earlyChild");
  auto& late = world.CreateRoot("late");
  AddHooks(early, log, "early");
  AddHooks(earlyChild, log, "earlyChild").onDestroy = [&] { early.Destroy(); };
  AddHooks(late, log, "late").onDestroy = [&] { earlyChild.Destroy(); };
  world.Frame();
  late.Destroy();
  world.Frame();
  EXPECT_EQ(log, (Log{"late.disable", "late.destroy", "earlyChild.disable", "earlyChild.destroy",
                      "early.disable", "early.destroy"}));
  EXPECT_TRUE(world.roots().empty());
  world.Frame();
}

TEST(Lifetime, ADestroyHookThatAddsToItsOwnObjectLeavesNothingDangling) {
  World world;
  Log log;
  auto& doomed = world.CreateRoot("doomed");
  auto& survivor = world.CreateRoot("survivor");
  Hooks* late = nullptr;
  AddHooks(doomed, log, "d").onDestroy = [&] {
    // Enough additions to move the component list's storage.
    for (int i = 0; i < 8; ++i) doomed.AddComponent<Component>();
    doomed.AddChild("late child").AddComponent<Component>();
    late = &AddHooks(survivor, log, "late");
  };
  doomed.Destroy();
  world.Frame();
  world.Frame();  // a component left behind in the frame's list would be called here
  EXPECT_EQ(log, (Log{"d.disable", "d.destroy"}));
  ASSERT_EQ(world.roots().size(), 1u);
  EXPECT_TRUE(late->IsActiveAndAlive()) << "adding to a live object from a hook still works";
}

class OneRootPerScene : public SceneSource {
 public:
  std::function<void(World&, int)> build;
  struct Prepared : PreparedScene {
    OneRootPerScene* source;
    explicit Prepared(OneRootPerScene* s) : source(s) {}
    void Build(World& world, int index) override {
      world.CreateRoot("Scene" + std::to_string(index));
      if (source->build) source->build(world, index);
    }
  };
  std::unique_ptr<PreparedScene> Prepare(int, const std::function<void(float)>&) override {
    return std::make_unique<Prepared>(this);
  }
};

// A scene change asked for from a per-frame hook or from a routine frees neither the running
// component nor the routine list: it happens at the end of the frame.
TEST(Lifetime, ASceneLoadFromInsideAFrameWaitsForTheEndOfTheFrame) {
  struct Changer : Component {
    bool fromRoutine = false;
    bool asked = false;
    Routine Ask() {
      co_await NextFrame{};
      world().LoadScene(1);
      asked = true;  // still running, on a live component
      co_await NextFrame{};
    }
    void OnStart() override {
      if (fromRoutine) StartRoutine(Ask());
    }
    void OnFrame() override {
      if (fromRoutine || asked) return;
      world().LoadScene(1);
      asked = true;
    }
  };
  for (bool fromRoutine : {false, true}) {
    SCOPED_TRACE(fromRoutine ? "from a routine" : "from a per-frame hook");
    World world;
    OneRootPerScene source;
    world.SetSceneSource(&source);
    world.LoadScene(0);
    auto& changer = world.Find("/Scene0")->AddComponent<Changer>();
    changer.fromRoutine = fromRoutine;
    Handle<Changer> handle(&changer);
    for (int i = 0; i < 3 && handle && !handle->asked; ++i) world.Frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.Find("/Scene0"), nullptr);
    EXPECT_NE(world.Find("/Scene1"), nullptr);
    EXPECT_EQ(world.activeScene(), 1);
    world.Frame();
  }
}

TEST(Lifetime, ABuildThatThrowsLeavesTheWorldUsable) {
  World world;
  Log log;
  EXPECT_THROW(world.Build([&] {
    world.CreateRoot("half built");
    throw std::runtime_error("bad field");
  }),
               std::runtime_error);
  auto& later = world.CreateRoot("later");
  struct Created : Component {
    bool created = false;
    void OnCreate() override { created = true; }
  };
  EXPECT_TRUE(later.AddComponent<Created>().created) << "the world is not stuck building";

  OneRootPerScene source;
  world.SetSceneSource(&source);
  world.LoadScene(0);
  source.build = [](World&, int index) {
    if (index == 1) throw std::runtime_error("scene 1: bad reference");
  };
  EXPECT_THROW(world.LoadScene(1), std::runtime_error);
  EXPECT_EQ(world.Find("/Scene1"), nullptr) << "the half-built scene is gone";
  world.LoadScene(2);
  EXPECT_NE(world.Find("/Scene2"), nullptr);
  world.Frame();
}

}  // namespace
}  // namespace engine
