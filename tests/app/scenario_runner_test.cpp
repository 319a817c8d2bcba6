// The runner against a small world: how a NAME is found (fields of live system components
// first, then object names, CLASS.FIELD where two classes share a field), what `expect field`
// reads, and commands that call in between frames.
#include "app/scenario_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/world.h"
#include "scenes/registry.h"

namespace {

// A platform widget: its field names are not NAMEs.
struct Widget : engine::Component {
  engine::GameObject* lamp = nullptr;
  bool WantsFrame() const override { return false; }
};

enum class Mood { Calm, Busy };

struct Settings {
  std::string keyword;
  int level = 0;
};

struct Panel : engine::Component {
  engine::GameObject* lamp = nullptr;  // also a field of Shelf
  Widget* switchWidget = nullptr;      // a component: its object is what the name finds
  engine::Handle<engine::GameObject> glow;
  engine::GameObject* nothing = nullptr;
  Mood mood = Mood::Busy;
  Settings settings;
  std::vector<std::string> tags{"a", "b"};
  engine::ListenerList onTap;
  bool seen = false;  // state the scene does not set
  void Light(engine::GameObject*) {}
  bool WantsFrame() const override { return false; }
};

struct Shelf : engine::Component {
  engine::GameObject* lamp = nullptr;
  bool WantsFrame() const override { return false; }
};

app::Command Make(std::string name, std::vector<std::string> args) {
  return app::Command{1, std::move(name), std::move(args), {}, 0};
}

class Runner : public ::testing::Test {
 protected:
  Runner() {
    registry_.Component<Widget>("Widget").Field("lamp", &Widget::lamp);
    registry_.BeginSystemTypes();
    registry_.Enum<Mood>("Mood", {{"calm", Mood::Calm}, {"busy", Mood::Busy}});
    registry_.Record<Settings>("Settings")
        .Field("keyword", &Settings::keyword)
        .Field("level", &Settings::level);
    registry_.Component<Panel>("Panel")
        .Field("lamp", &Panel::lamp)
        .Field("switchWidget", &Panel::switchWidget)
        .Field("glow", &Panel::glow)
        .Field("nothing", &Panel::nothing)
        .Field("mood", &Panel::mood)
        .Field("settings", &Panel::settings)
        .Field("tags", &Panel::tags)
        .Field("onTap", &Panel::onTap)
        .Probe("seen", &Panel::seen)
        .Op("Light", &Panel::Light);
    registry_.Component<Shelf>("Shelf").Field("lamp", &Shelf::lamp);
    auto& root = world_.CreateRoot("Root");
    panel_ = &root.AddChild("thePanel").AddComponent<Panel>();
    panel_->lamp = &root.AddChild("panelLamp");
    panel_->switchWidget = &root.AddChild("switchObject").AddComponent<Widget>();
    panel_->glow = &root.AddChild("glowing", false);
    panel_->settings.keyword = "kids";
    panel_->onTap.AddListener([] {});
    root.AddChild("nothing", false);  // an object with a field's name: the field comes first
    shelf_ = &root.AddChild("theShelf").AddComponent<Shelf>();
    shelf_->lamp = &root.AddChild("shelfLamp", false);
  }

  app::StepResult Run(const std::vector<std::string>& words) {
    return runner_.RunCommand(Make(words[0], {words.begin() + 1, words.end()}));
  }

  engine::World world_;
  scenes::Registry registry_;
  // The runner follows the world's trace from its construction on.
  app::RunnerHost host_ = [this] {
    app::RunnerHost host;
    host.world = &world_;
    host.registry = &registry_;
    host.frame = [this] { world_.Frame(); };
    return host;
  }();
  app::ScenarioRunner runner_{host_};
  Panel* panel_ = nullptr;
  Shelf* shelf_ = nullptr;
};

TEST_F(Runner, ANameIsAFieldOfALiveSystemComponentThenAnObjectName) {
  struct Case {
    std::vector<std::string> command;
    app::StepResult::Kind kind;
    std::string message;  // a part of it
  };
  const std::vector<Case> cases = {
      {{"expect", "active", "switchWidget", "true"}, app::StepResult::Ok, ""},
      {{"expect", "active", "glow", "false"}, app::StepResult::Ok, ""},
      {{"expect", "active", "Panel.lamp", "true"}, app::StepResult::Ok, ""},
      {{"expect", "active", "Shelf.lamp", "false"}, app::StepResult::Ok, ""},
      {{"expect", "active", "panelLamp", "true"}, app::StepResult::Ok, ""},
      {{"expect", "active", "/Root/glowing", "false"}, app::StepResult::Ok, ""},
      // A field that refers to nothing leaves the name to the object of that name.
      {{"expect", "active", "nothing", "false"}, app::StepResult::Ok, ""},
      {{"expect", "active", "lamp", "true"},
       app::StepResult::Broken,
       "'lamp' is a field of both Panel and Shelf: write Panel.lamp or Shelf.lamp"},
      {{"tap", "lamp"}, app::StepResult::Broken, "is a field of both Panel and Shelf"},
      {{"call", "Panel.Light", "lamp"}, app::StepResult::Broken, "is a field of both"},
      {{"call", "Panel.Light", "Shelf.lamp"}, app::StepResult::Ok, ""},
      {{"expect", "active", "nowhere", "true"}, app::StepResult::Failed, "no object named"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (auto& w : c.command) line += w + " ";
    SCOPED_TRACE(line);
    app::StepResult result = Run(c.command);
    EXPECT_EQ(result.kind, c.kind) << result.message;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  }
  // Once one of the two is gone the field name is the other's.
  shelf_->gameObject().Destroy();
  EXPECT_EQ(Run({"expect", "active", "lamp", "true"}).kind, app::StepResult::Ok);
}

TEST_F(Runner, ExpectFieldReadsEveryRegisteredFieldAndProbe) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Panel.lamp", "panelLamp"},   {"Panel.switchWidget", "switchObject"},
      {"Panel.glow", "glowing"},     {"Panel.nothing", "none"},
      {"Panel.mood", "busy"},        {"Panel.settings.keyword", "kids"},
      {"Panel.settings.level", "0"}, {"Panel.tags", "a,b"},
      {"Panel.onTap", "1"},          {"Panel.seen", "false"},
  };
  for (const auto& [field, value] : cases) {
    SCOPED_TRACE(field);
    app::StepResult result = Run({"expect", "field", field, value});
    EXPECT_EQ(result.kind, app::StepResult::Ok) << result.message;
  }
  EXPECT_EQ(Run({"expect", "field", "Panel.mood", "calm"}).message,
            "expected field Panel.mood calm, found \"busy\"");
}

// A scene load asked for by a call between frames is built once the call's own code has run.
TEST(RunnerCalls, ASceneLoadAskedByACallWaitsUntilTheCallHasReturned) {
  struct Changer : engine::Component {
    bool stillHere = false;
    void Change() {
      world().LoadScene(1);
      stillHere = IsAlive() && world().Find("/Scene0") != nullptr;  // a freed `this` before
      world().trace().Write("log", stillHere ? "changer still here" : "changer gone");
    }
    bool WantsFrame() const override { return false; }
  };
  struct Scenes : engine::SceneSource {
    struct Prepared : engine::PreparedScene {
      void Build(engine::World& world, int index) override {
        auto& root = world.CreateRoot("Scene" + std::to_string(index));
        if (index == 0) root.AddComponent<Changer>();
      }
    };
    std::unique_ptr<engine::PreparedScene> Prepare(int,
                                                   const std::function<void(float)>&) override {
      return std::make_unique<Prepared>();
    }
  } source;
  engine::World world;
  scenes::Registry registry;
  registry.Component<Changer>("Changer").Op("Change", &Changer::Change);
  world.SetSceneSource(&source);
  world.StartScene(0);
  app::RunnerHost host;
  host.world = &world;
  host.registry = &registry;
  host.frame = [&] { world.Frame(); };
  app::ScenarioRunner runner(host);
  app::Scenario scenario{
      "calls.scn",
      {Make("call", {"Changer.Change"}), Make("expect", {"trace", "changer still here"}),
       Make("expect", {"trace", "scene 1 loaded"}), Make("expect", {"active", "/Scene1", "true"})}};
  EXPECT_EQ(runner.Run(scenario), 0);
  EXPECT_EQ(world.time().frameCount, 0u);
}

}  // namespace
