// Object lifetime at the edges: handles after Destroy, destroy hooks that destroy or add more,
// scene changes asked for inside a frame or a call from outside, and scene builds that throw.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/listener_list.h"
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
    world.StartScene(0);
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

// The headless runner's commands and the window's input phase call in between frames or in
// the input phase: a listener that asks for a scene keeps running on a live component.
TEST(Lifetime, ASceneLoadAskedInACallFromOutsideWaitsForTheCallToUnwind) {
  struct Key : Component {
    ListenerList onClick;
    bool aliveAfterAsking = false;
    bool WantsFrame() const override { return false; }
  };
  World world;
  OneRootPerScene source;
  world.SetSceneSource(&source);
  world.StartScene(0);
  auto& key = world.Find("/Scene0")->AddComponent<Key>();
  Handle<Key> handle(&key);
  key.onClick.AddListener(key, [&world, &key] {
    world.LoadScene(1);
    key.aliveAfterAsking = key.IsAlive() && world.Find("/Scene0") != nullptr;
  });
  {
    CallIn outer(world);
    {
      CallIn inner(world);
      key.onClick.Invoke();
    }
    EXPECT_TRUE(handle) << "an inner call unwinding is not the end of the outer one";
    EXPECT_TRUE(key.aliveAfterAsking);
  }
  EXPECT_FALSE(handle);
  EXPECT_NE(world.Find("/Scene1"), nullptr);
  EXPECT_EQ(world.activeScene(), 1);
  EXPECT_EQ(world.time().frameCount, 0u) << "no frame passes";
}

// A listener's receiver outlives a cleanup that runs while the listener does (a frame run
// from inside it), and goes at the next one.
TEST(Lifetime, AnObjectStaysUntilTheListenerItReceivesHasReturned) {
  struct Key : Component {
    ListenerList onClick;
    int clicks = 0;
  };
  World world;
  auto& key = world.CreateRoot("key").AddComponent<Key>();
  key.onClick.AddListener(key, [&world, &key] {
    key.gameObject().Destroy();
    world.Frame();
    ++key.clicks;  // its memory is still there: the address sanitizer watches this
    EXPECT_EQ(world.roots().size(), 1u);
  });
  key.onClick.Invoke();
  world.Frame();
  EXPECT_TRUE(world.roots().empty());
}

// Whichever way a scene change fails, the old scene is gone: no scene reads as active and no
// half of the new one stays.
TEST(Lifetime, AFailedSceneChangeLeavesNoSceneActive) {
  struct Asker : Component {
    bool asked = false;
    void OnFrame() override {
      if (!asked) world().LoadScene(1);
      asked = true;
    }
  };
  enum class Way { Direct, InAFrame, InACall };
  const std::vector<std::pair<const char*, Way>> ways = {
      {"started directly", Way::Direct},
      {"asked for inside a frame", Way::InAFrame},
      {"asked for in a call from outside", Way::InACall}};
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    World world;
    OneRootPerScene source;
    world.SetSceneSource(&source);
    world.StartScene(0);
    source.build = [](World& w, int index) {
      w.CreateRoot("half of " + std::to_string(index));
      if (index == 1) throw std::runtime_error("scene 1: bad reference");
    };
    switch (way) {
      case Way::Direct:
        EXPECT_THROW(world.StartScene(1), std::runtime_error);
        break;
      case Way::InAFrame:
        world.Find("/Scene0")->AddComponent<Asker>();
        world.Frame();
        break;
      case Way::InACall: {
        CallIn call(world);
        world.LoadScene(1);
        break;
      }
    }
    if (way != Way::Direct) {
      ASSERT_TRUE(world.failure());
      EXPECT_EQ(*world.failure(), "scene 1: bad reference");
    }
    EXPECT_EQ(world.activeScene(), -1);
    EXPECT_EQ(world.Find("/Scene0"), nullptr);
    EXPECT_EQ(world.Find("/Scene1"), nullptr);
    EXPECT_EQ(world.Find("/half of 1"), nullptr);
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
  EXPECT_EQ(world.Find("/half built"), nullptr) << "no half-built root stays";
  auto& later = world.CreateRoot("later");
  struct Created : Component {
    bool created = false;
    void OnCreate() override { created = true; }
  };
  EXPECT_TRUE(later.AddComponent<Created>().created) << "the world is not stuck building";

  // An outer build that goes on after an inner one failed hooks only its own components.
  Created* outer = nullptr;
  Created* inner = nullptr;
  world.Build([&] {
    outer = &world.CreateRoot("outer").AddComponent<Created>();
    try {
      world.Build([&] {
        inner = &later.AddChild("inner").AddComponent<Created>();
        throw std::runtime_error("bad field");
      });
    } catch (const std::runtime_error&) {
    }
  });
  EXPECT_TRUE(outer->created);
  EXPECT_FALSE(inner->created) << "the failed inner build's component got a hook";

  OneRootPerScene source;
  world.SetSceneSource(&source);
  world.StartScene(0);
  source.build = [](World&, int index) {
    if (index == 1) throw std::runtime_error("scene 1: bad reference");
  };
  EXPECT_THROW(world.StartScene(1), std::runtime_error);
  EXPECT_EQ(world.Find("/Scene1"), nullptr) << "the half-built scene is gone";
  world.StartScene(2);
  EXPECT_NE(world.Find("/Scene2"), nullptr);
  world.Frame();
}

}  // namespace
}  // namespace engine
