// Scene files: a good file builds the tree with its fields, references and bindings; every
// kind of bad file fails with "FILE: /json/pointer: reason".
#include "scenes/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/world.h"
#include "scenes/scene_types.h"

namespace {

namespace fs = std::filesystem;

// Writes small JSON scenes into a temporary folder, loads them through SceneFileSource and checks
// either the world that results or the exact text of the error. The fixture fills a registry with
// a few test types before each test, since a file is read against the types registered by then.
// ErrorOf only prepares a file, which is enough for error texts; tests that need live objects hand
// the source to a World and load scene 1. The two tests on number limits use the app's own types
// from RegisterSceneTypes instead.
enum class Mood { Calm, Happy };
// The defaults count: a step whose JSON leaves out "mood" stays Calm, which the tree test checks
// on its first step.
struct Step {
  float seconds = 0;
  Mood mood = Mood::Calm;
};
struct Note {
  std::string text;
};

// Has one field of each kind the loader must fill: numbers, text, a list of records, references,
// an asset and two kinds of event. Its operations write to the calls list, so a test can tell
// which instance was reached, with what arguments and in what order.
class Probe : public engine::Component {
 public:
  float speed = 0;
  int count = 0;
  std::string label;
  std::vector<Step> steps;
  // Both references are written as an object's path in JSON; this one resolves to the Probe on
  // that object, while target takes the object itself.
  Probe* partner = nullptr;
  engine::GameObject* target = nullptr;
  std::shared_ptr<const Note> note;
  engine::ListenerList onClick;
  engine::Event<float> onValue;
  std::vector<std::string> calls;

  // The cast drops the fraction so the log reads "Add 7" instead of the longer text to_string
  // gives a float.
  void Add(float amount) { calls.push_back("Add " + std::to_string(int(amount))); }
  void Show(engine::GameObject* object, bool on) {
    calls.push_back("Show " + object->name() + (on ? " on" : " off"));
  }
};

// Stands for the apps' components, which open devices and start threads when made: loading
// must check references to them without making one.
class Device : public engine::Component {
 public:
  // A Speaker runs this constructor too, so the one counter covers both classes and a Speaker adds
  // 1, not 2.
  Device() { ++made; }
  static inline int made = 0;
};
class Speaker : public Device {};
// Takes references as plain pointers and as a Handle, to a base class and to a derived one, so
// that each pairing of field kind and component kind can be tried.
class Holder : public engine::Component {
 public:
  Device* device = nullptr;
  engine::Handle<Speaker> speaker;
  Probe* probe = nullptr;
};

// A component that keeps some of its scene fields in a part it owns, made when first reached
// (as the phone controller keeps each app screen's).
struct Panel {
  engine::GameObject* shown = nullptr;
  bool open = false;
};
class Owner : public engine::Component {
 public:
  // Setting and reading a field of the part both come through here, so whichever is first makes
  // the Panel and later calls get the same one. The returned reference is good as long as the
  // Owner lives.
  Panel& Part() {
    if (!part_) part_ = std::make_unique<Panel>();
    return *part_;
  }

 private:
  std::unique_ptr<Panel> part_;
};

class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process reuse the folder, which TearDown empties between them.
    root_ = fs::temp_directory_path() / ("tp_scenes_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "notes");
    std::ofstream(root_ / "notes/hello.txt") << "hello";
    // These names are what a file may write, and they also appear in the error for a wrong one:
    // "expected one of: calm, happy".
    registry_.Enum<Mood>("Mood", {{"calm", Mood::Calm}, {"happy", Mood::Happy}});
    registry_.Record<Step>("Step").Field("seconds", &Step::seconds).Field("mood", &Step::mood);
    // A loader reports failure by filling in error and returning null. Its reason becomes the end
    // of the message, as in "cannot read asset 'notes/gone.txt': no such file".
    registry_.Asset<Note>("note", [](const fs::path& p, std::string& error) {
      std::ifstream in(p);
      if (!in) {
        error = "no such file";
        return std::shared_ptr<const Note>();
      }
      std::string text;
      std::getline(in, text);
      return std::make_shared<const Note>(Note{text});
    });
    // The limits on speed and label are what the bad-file cases run into: 1e9 is past 100, and
    // "123456789" is 9 bytes where 8 are allowed. count has no limit of its own, so it fails only
    // on a fraction or on a number an int cannot hold.
    registry_.Component<Probe>("Probe")
        .Field("speed", &Probe::speed, scenes::Within(-100, 100))
        .Field("count", &Probe::count)
        .Field("label", &Probe::label, scenes::MaxLength(8))
        .Field("steps", &Probe::steps)
        .Field("partner", &Probe::partner)
        .Field("target", &Probe::target)
        .Field("note", &Probe::note)
        .Field("onClick", &Probe::onClick)
        .Field("onValue", &Probe::onValue)
        .Op("Add", &Probe::Add)
        .Op("Show", &Probe::Show);
    registry_.Component<Device>("Device");
    // The declared base is what lets a Speaker satisfy a Device reference while the file is being
    // checked, when there is no instance yet to cast.
    registry_.Component<Speaker>("Speaker").As<Device>();
    registry_.Component<Holder>("Holder")
        .Field("device", &Holder::device)
        .Field("speaker", &Holder::speaker)
        .Field("probe", &Holder::probe);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns the bare name because the source looks files up under root_. The temporary stream
  // closes at the end of its statement, so the file is complete before anyone reads it. Writing
  // under the same name again replaces the earlier scene.
  std::string Write(const std::string& text, const std::string& name = "scene.json") {
    std::ofstream(root_ / name) << text;
    return name;
  }
  // The error a file gives, without its file-name prefix; empty when it loads.
  std::string ErrorOf(const std::string& text, const scenes::Registry* registry = nullptr) {
    // The scene table is empty because PrepareFile is given a file name directly. An app registry
    // may stand in for the fixture's.
    scenes::SceneFileSource source(registry ? *registry : registry_, root_, {});
    try {
      source.PrepareFile(Write(text), [](float) {});
    } catch (const scenes::SceneError& e) {
      // Every message is also held to the common form: it starts with the file's full path and
      // stays on one line. Only then is the path cut off, so the cases can list just the pointer
      // and the reason.
      std::string message = e.what();
      std::string prefix = (root_ / "scene.json").string() + ": ";
      EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      return message.substr(prefix.size());
    }
    return "";
  }

  fs::path root_;
  // GoogleTest makes a new fixture for each test, so types or fields that one test adds are not
  // there in the next.
  scenes::Registry registry_;
};

TEST_F(ScenesTest, BuildsTreeFieldsReferencesAndBindings) {
  auto file = Write(R"({"objects": [
    {"name": "Root", "survive": true, "components": [
      {"type": "Probe", "speed": 2.5, "count": 3, "label": "hi", "note": "notes/hello.txt",
       "steps": [{"seconds": 1}, {"seconds": 2, "mood": "happy"}],
       "partner": "/Root/Kid", "target": "/Root/Kid",
       "onClick": [{"call": "Probe.Add", "args": [4], "target": "/Root/Kid"},
                   {"call": "Probe.Show", "args": ["/Root/Kid", true]}],
       "onValue": [{"call": "Probe.Add"}]}],
     "children": [{"name": "Kid", "active": false, "components": [{"type": "Probe"}]}]}]})");
  engine::World world;
  // Scene number 1 maps to a list of files, here just one.
  scenes::SceneFileSource source(registry_, root_, {{1, {file}}});
  world.SetSceneSource(&source);
  world.StartScene(1);

  auto* rootObject = world.Find("/Root");
  auto* kidObject = world.Find("/Root/Kid");
  ASSERT_TRUE(rootObject && kidObject);
  EXPECT_TRUE(rootObject->survivesSceneChange());
  EXPECT_FALSE(kidObject->activeSelf());
  auto* probe = rootObject->GetComponent<Probe>();
  auto* kid = kidObject->GetComponent<Probe>();
  EXPECT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->count, 3);
  EXPECT_EQ(probe->label, "hi");
  ASSERT_EQ(probe->steps.size(), 2u);
  EXPECT_EQ(probe->steps[1].seconds, 2.0f);
  EXPECT_EQ(probe->steps[1].mood, Mood::Happy);
  // The first step names no mood, so it keeps the default of the record.
  EXPECT_EQ(probe->steps[0].mood, Mood::Calm);
  EXPECT_EQ(probe->partner, kid);
  EXPECT_EQ(probe->target, kidObject);
  ASSERT_TRUE(probe->note);
  EXPECT_EQ(probe->note->text, "hello");

  // Both bindings run in one Invoke. Kid is inactive, yet it gets "Add 4" because the binding
  // names it as target; the untargeted Show skips it and lands on Root's Probe.
  probe->onClick.Invoke();
  EXPECT_EQ(kid->calls, std::vector<std::string>{"Add 4"});
  // Without a target the call reaches the first live, active instance.
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Show Kid on"});
  // The binding gives no arguments, so the event's own value fills Add's parameter.
  probe->onValue.Invoke(7.0f);
  EXPECT_EQ(probe->calls.back(), "Add 7");
}

// A scene of `depth` objects each the only child of the one before; with `error`, the error
// its deepest level gives.
std::string Nested(int depth, bool error = false) {
  std::string open, close, where = "/objects/0";
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "n", "children": [)";
    close += "]}";
    // The pointer gets one step fewer than there are objects, so it names the deepest one. With
    // depth 65 that is 64 steps of "/children/0", and the error sits on that object's own
    // "children", even though the list is empty.
    if (i + 1 < depth) where += "/children/0";
  }
  if (error) return where + "/children: objects nested more than 64 levels deep";
  return R"({"objects": [)" + open + close + "]}";
}

TEST_F(ScenesTest, BadFilesNameThePlaceAndTheReason) {
  struct Case {
    const char* name;
    std::string json;
    std::string error;
  };
  // The fragment is pasted right after the type, so it must begin with a comma. Its fields then
  // sit under the pointer held in c.
  auto object = [](const std::string& probe) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Probe")" + probe + "}]}]}";
  };
  const std::string c = "/objects/0/components/0";
  // An empty error means the file must load. The malformed case counts from 1: on the second line
  // the stray brace comes after two spaces, an opening brace, "name", a colon and a space, which
  // makes column 12. The number cases fail at different stages: 1e400 is too large even for a
  // double, 1e39 fits a double but not a float, and 1e9 fits a float but breaks the field's limit.
  // For speed, the float check is reported ahead of the limit.
  std::vector<Case> cases = {
      {"malformed", "{\"objects\": [\n  {\"name\": }]}", "/: malformed JSON at line 2, column 12"},
      {"not a scene", "[]", "/: expected {\"objects\": [...]}"},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       c + "/type: unknown component type 'Nope'"},
      {"unknown field", object(R"(, "nope": 1)"), c + "/nope: unknown field 'nope' of Probe"},
      {"wrong type", object(R"(, "speed": "fast")"), c + "/speed: expected a number"},
      {"not whole", object(R"(, "count": 1.5)"), c + "/count: expected a whole number"},
      {"record field", object(R"(, "steps": [{"seconds": 1}, {"mood": "sad"}])"),
       c + "/steps/1/mood: expected one of: calm, happy"},
      {"missing object", object(R"(, "target": "/Missing")"),
       c + "/target: no object at path '/Missing'"},
      {"component missing", object(R"(, "partner": "/B")") + "", ""},
      {"unknown operation", object(R"(, "onClick": [{"call": "Probe.Fly"}])"),
       c + "/onClick/0/call: unknown operation 'Probe.Fly'"},
      {"argument count", object(R"(, "onClick": [{"call": "Probe.Add", "args": [1, 2]}])"),
       c + "/onClick/0/args: Probe.Add takes 1 argument(s), not 2"},
      {"argument kind", object(R"(, "onClick": [{"call": "Probe.Show", "args": ["/A", 1]}])"),
       c + "/onClick/0/args/1: expected true or false"},
      {"event value kind", object(R"(, "onValue": [{"call": "Probe.Show", "args": ["/A"]}])"),
       c + "/onValue/0: Probe.Show cannot take this control's value (number) as argument 2"},
      {"missing asset", object(R"(, "note": "notes/gone.txt")"),
       c + "/note: cannot read asset 'notes/gone.txt': no such file"},
      {"asset outside", object(R"(, "note": "../secret.txt")"),
       c + "/note: asset path '../secret.txt' must stay inside the assets folder"},
      {"duplicate path", R"({"objects": [{"name": "A"}, {"name": "A"}]})",
       "/objects/1/name: duplicate object path /A"},
      {"nested survive",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "survive": true}]}]})",
       "/objects/0/children/0/survive: only a root object can survive"},
      {"beyond a limit", object(R"(, "speed": 1e9)"),
       c + "/speed: expected a number from -100 to 100"},
      {"text too long", object(R"(, "label": "123456789")"),
       c + "/label: a text longer than 8 bytes"},
      {"number beyond JSON", object(R"(, "speed": 1e400)"), c + "/speed: number out of range"},
      {"number beyond float", object(R"(, "speed": 1e39)"), c + "/speed: number out of range"},
      {"number beyond int", object(R"(, "count": 3000000000)"),
       c + "/count: whole number out of range"},
      {"nested at the limit", Nested(64), ""},
      {"nested too deep", Nested(65), Nested(65, true)},
  };
  // Fills in the ninth row, which needs a second object that the helper cannot write. The index is
  // tied to the row order, so a row added above it means changing this number as well.
  cases[8] = {
      "reference without component",
      R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": "/B"}]}, {"name": "B"}]})",
      c + "/partner: the object at '/B' has no component of the kind needed"};
  for (auto& test : cases) {
    EXPECT_EQ(ErrorOf(test.json), test.error) << test.name;
  }
}

// Font sizes past what a screen can show would take gigabytes to draw: refused when read.
TEST_F(ScenesTest, TextSizesBeyondTheScreenAreRefused) {
  // The limits under test belong to the app's own types, so the fixture's registry would not do.
  scenes::Registry app;
  scenes::RegisterSceneTypes(app);
  struct Case {
    const char* type;
    const char* field;
  };
  for (const Case& test : std::vector<Case>{{"Text", "fontSize"},
                                            {"Text", "minSize"},
                                            {"Text", "maxSize"},
                                            {"Text", "outlineWidth"},
                                            {"ScrollingTitle", "fontSize"},
                                            {"InputField", "fontSize"},
                                            {"Dropdown", "fontSize"}}) {
    // The value is pasted in as raw JSON, so it is read as a number and not as text.
    auto scene = [&](const char* value) {
      return std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + test.type +
             "\", \"" + test.field + "\": " + value + "}]}]}";
    };
    // The upper limit itself is allowed; 400 loads, and 20000 is refused with the range in the
    // message.
    EXPECT_EQ(ErrorOf(scene("400"), &app), "") << test.type << "." << test.field;
    EXPECT_EQ(ErrorOf(scene("20000"), &app), std::string("/objects/0/components/0/") + test.field +
                                                 ": expected a number from 0 to 400")
        << test.type << "." << test.field;
  }
}

// Geometry past any layout (a size of 1e39, anchors at -2^31) would reach the drawing as
// rects SDL cannot hold: refused when read, at the number's own place.
TEST_F(ScenesTest, GeometryBeyondAnyLayoutIsRefused) {
  scenes::Registry app;
  scenes::RegisterSceneTypes(app);
  struct Case {
    const char* type;
    const char* field;
    const char* value;
    std::string error;  // after the component's pointer; empty: loads
  };
  // Every point, size and angle first, then the fields that are fractions or scales.
  const std::string units = ": expected a number from -100000 to 100000";
  // The narrow range is for anchors, pivot, scale and uvRect, where ordinary values lie near 0 to
  // 1 and 100 is already far out.
  const std::string fraction = ": expected a number from -100 to 100";
  // A number past the wide range is reported with that range even on a fraction field: a scale of
  // 1e30 gives "-100000 to 100000", while -200 gives "-100 to 100". A size of 1e39 also gets the
  // range message although no float can hold it; only 1e400, beyond a double, gives "number out of
  // range". For pairs and longer lists the pointer ends in the index of the bad element, so [100,
  // -3e9] is reported at /size/1.
  const std::vector<Case> cases = {
      {"RectTransform", "size", "[1080, 100000]", ""},
      {"RectTransform", "size", "[1e39, 100]", "/size/0" + units},
      {"RectTransform", "size", "[100, -3e9]", "/size/1" + units},
      {"RectTransform", "position", "[0, 1e6]", "/position/1" + units},
      {"RectTransform", "anchorMin", "[-1.5, 2.5]", ""},
      {"RectTransform", "anchorMin", "[-2147483648, 0]", "/anchorMin/0" + units},
      {"RectTransform", "anchorMax", "[0, 1000]", "/anchorMax/1" + fraction},
      {"RectTransform", "pivot", "[500, 0]", "/pivot/0" + fraction},
      {"RectTransform", "scale", "[-1, 1]", ""},
      {"RectTransform", "scale", "[1e30, 1]", "/scale/0" + units},
      {"RectTransform", "scale", "[1, -200]", "/scale/1" + fraction},
      {"RectTransform", "localEulerAngles", "[0, 0, 1e39]", "/localEulerAngles/2" + units},
      {"RectTransform", "size", "[1e400, 0]", "/size/0: number out of range"},
      {"RawImage", "uvRect", "[0, 1, 1, -1]", ""},
      {"RawImage", "uvRect", "[0, 0, 1000, 1]", "/uvRect/2" + fraction},
      {"RatioFitter", "ratio", "0.5625", ""},
      {"RatioFitter", "ratio", "0", "/ratio: expected a number from 0.001 to 1000"},
      {"RatioFitter", "ratio", "1e30", "/ratio: expected a number from 0.001 to 1000"},
      {"ParticleEffect", "startSize", "1e9", "/startSize: expected a number from 0 to 100000"},
      {"ParticleEffect", "speed", "-1e9", "/speed" + units},
      {"ScrollingTitle", "speed", "1e38", "/speed" + units},
      {"ScrollingTitle", "gap", "-1e38", "/gap" + units},
      {"PanelAnimator", "intro", R"([{"kind": "slide", "from": [0, -1920], "to": [0, 0]}])", ""},
      {"PanelAnimator", "intro", R"([{"kind": "slide", "from": [3e38, 0]}])",
       "/intro/0/from/0" + units},
  };
  for (const Case& test : cases) {
    std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") +
                        test.type + "\", \"" + test.field + "\": " + test.value + "}]}]}";
    // The component's pointer is added only when an error is expected, because an empty string has
    // to stay empty to mean that the file loads.
    std::string expected = test.error.empty() ? "" : "/objects/0/components/0" + test.error;
    EXPECT_EQ(ErrorOf(scene, &app), expected)
        << test.type << "." << test.field << " " << test.value;
  }
}

// A scene of several files: a later file hangs its objects under an earlier file's object and
// sets fields of a component an earlier file made; references cross files both ways.
TEST_F(ScenesTest, FilesOfOneSceneShareOneTree) {
  // The partner path names an object that only the second file makes, so references can be
  // resolved only once every file of the scene has been read.
  auto main = Write(R"({"objects": [{"name": "Root", "components": [
      {"type": "Probe", "partner": "/Root/Screen/Kid"}], "children": [{"name": "Screen"}]}]})",
                    "main.json");
  // "parent" hangs this file's objects under Screen, and "extend" sets more fields on the Probe
  // that Root already has instead of adding another.
  auto screen = Write(R"({"parent": "/Root/Screen",
      "objects": [{"name": "Kid", "components": [{"type": "Probe", "target": "/Root"}]}],
      "extend": [{"object": "/Root", "type": "Probe", "label": "extended",
                  "onClick": [{"call": "Probe.Add", "args": [2], "target": "/Root/Screen/Kid"}]}]})",
                      "screen.json");
  engine::World world;
  // The order of the files matters: a parent must come from an earlier file, so main goes first.
  scenes::SceneFileSource source(registry_, root_, {{1, {main, screen}}});
  world.SetSceneSource(&source);
  world.StartScene(1);
  auto* root = world.Find("/Root")->GetComponent<Probe>();
  auto* kid = world.Find("/Root/Screen/Kid")->GetComponent<Probe>();
  ASSERT_TRUE(root && kid);
  // This came from the first file and the label below from the second, so extending a component
  // keeps the fields it already had.
  EXPECT_EQ(root->partner, kid);
  EXPECT_EQ(kid->target, world.Find("/Root"));
  EXPECT_EQ(root->label, "extended");
  root->onClick.Invoke();
  EXPECT_EQ(kid->calls, std::vector<std::string>{"Add 2"});

  struct Case {
    const char* name;
    std::string json;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"unknown parent", R"({"parent": "/Nope", "objects": []})",
       "/parent: expected the path of an object of an earlier file of the scene"},
      {"extend without the component",
       R"({"objects": [], "extend": [{"object": "/Root/Screen", "type": "Probe"}]})",
       "/extend/0/type: the object at '/Root/Screen' has no component Probe"},
      {"extend a missing object",
       R"({"objects": [], "extend": [{"object": "/X", "type": "Probe"}]})",
       "/extend/0/object: no object at path '/X'"},
      {"extend field",
       R"({"objects": [], "extend": [{"object": "/Root", "type": "Probe", "speed": "x"}]})",
       "/extend/0/speed: expected a number"},
      {"reference into no file", R"({"parent": "/Root", "objects": [
           {"name": "B", "components": [{"type": "Probe", "target": "/Root/Gone"}]}]})",
       "/objects/0/components/0/target: no object at path '/Root/Gone'"},
  };
  // A first file that is good by itself. The one above would not do, since its partner needs a Kid
  // that these second files do not make, and that error could hide the one under test.
  auto plain = Write(R"({"objects": [{"name": "Root", "components": [{"type": "Probe"}],
      "children": [{"name": "Screen"}]}]})",
                     "plain.json");
  for (auto& test : cases) {
    auto second = Write(test.json, "second.json");
    scenes::SceneFileSource bad(registry_, root_, {{1, {plain, second}}});
    try {
      // Prepare takes the whole scene, which ErrorOf cannot do as it reads a single file.
      bad.Prepare(1, [](float) {});
      ADD_FAILURE() << test.name << ": loaded";
    } catch (const scenes::SceneError& e) {
      // The path in the message must be that of the second file, where the bad entry stands, not
      // that of the scene's first file.
      EXPECT_EQ(std::string(e.what()), (root_ / "second.json").string() + ": " + test.error)
          << test.name;
    }
  }
}

// References are checked from the kinds each type declares: a component is made only when the
// scene is built, never while it is checked, and a reference of the wrong kind still fails.
TEST_F(ScenesTest, ReferencesAreCheckedWithoutMakingComponents) {
  struct Case {
    const char* name;
    std::string fields;  // of the Holder on /H; /D has a Device, /S a Speaker, /P a Probe
    std::string error;
  };
  const std::string h = "/objects/0/components/0";
  // A derived component can stand in for its base but not the other way round: /S fills both
  // device and speaker, while /D, a plain Device, is refused as a speaker.
  const std::vector<Case> cases = {
      {"own class", R"("device": "/D", "probe": "/P")", ""},
      {"declared base", R"("device": "/S", "speaker": "/S")", ""},
      {"base for derived", R"("speaker": "/D")",
       h + "/speaker: the object at '/D' has no component of the kind needed"},
      {"unrelated", R"("probe": "/S")",
       h + "/probe: the object at '/S' has no component of the kind needed"},
      {"device for probe", R"("device": "/P")",
       h + "/device: the object at '/P' has no component of the kind needed"},
  };
  for (auto& test : cases) {
    // The counter is static and outlives each case, so it has to start from 0 again.
    Device::made = 0;
    EXPECT_EQ(ErrorOf(R"({"objects": [{"name": "H", "components": [{"type": "Holder", )" +
                      test.fields + R"(}]},
        {"name": "D", "components": [{"type": "Device"}]},
        {"name": "S", "components": [{"type": "Speaker"}]},
        {"name": "P", "components": [{"type": "Probe"}]}]})"),
              test.error)
        << test.name;
    // Holds for good and bad files alike, so checking a reference cannot open a device.
    EXPECT_EQ(Device::made, 0) << test.name;
  }

  auto file = Write(R"({"objects": [
      {"name": "H", "components": [{"type": "Holder", "device": "/S", "speaker": "/S"}]},
      {"name": "S", "components": [{"type": "Speaker"}]}]})");
  Device::made = 0;
  engine::World world;
  scenes::SceneFileSource source(registry_, root_, {{1, {file}}});
  world.SetSceneSource(&source);
  world.StartScene(1);
  // One Speaker on /S serves both of the Holder's references. A count of 2 would mean that a
  // component was made once for checking and once more for the scene.
  EXPECT_EQ(Device::made, 1);
  auto* holder = world.Find("/H")->GetComponent<Holder>();
  auto* speaker = world.Find("/S")->GetComponent<Speaker>();
  ASSERT_TRUE(holder && speaker);
  // /H comes before /S in the file, so a reference may point forward to an object listed later.
  EXPECT_EQ(holder->device, speaker);
  EXPECT_EQ(holder->speaker.Get(), speaker);
}

TEST_F(ScenesTest, AFieldOrOperationRegisteredTwiceIsRefused) {
  // Probe got both names in SetUp, so these are repeats. The same type and name may be opened
  // again; it is the repeated field or operation that throws.
  EXPECT_THROW(registry_.Component<Probe>("Probe").Field("speed", &Probe::speed), std::logic_error);
  EXPECT_THROW(registry_.Component<Probe>("Probe").Op("Add", &Probe::Add), std::logic_error);
  // A second registration block of the same type adds what is new.
  registry_.Component<Probe>("Probe").Field("more", &Probe::count);
  EXPECT_TRUE(registry_.FindComponent("Probe")->fields.contains("speed"));
  // Names must be unique, members need not be: this one is a second name for count.
  EXPECT_TRUE(registry_.FindComponent("Probe")->fields.contains("more"));
}

TEST_F(ScenesTest, AFieldKeptInAPartIsSetAndReadAsTheComponentsOwn) {
  // The extra accessor tells the registry how to get from the component to the part that holds the
  // member. In the file both fields look like the Owner's own.
  registry_.Component<Owner>("Owner")
      .Field("shown", &Owner::Part, &Panel::shown)
      .Field("open", &Owner::Part, &Panel::open);
  // The rule against repeated names covers fields kept in a part too.
  EXPECT_THROW(registry_.Component<Owner>("Owner").Field("open", &Owner::Part, &Panel::open),
               std::logic_error);
  auto file = Write(R"({"objects": [{"name": "Root", "components": [
      {"type": "Owner", "shown": "/Root/Kid", "open": true}],
      "children": [{"name": "Kid"}]}]})");
  engine::World world;
  scenes::SceneFileSource source(registry_, root_, {{1, {file}}});
  world.SetSceneSource(&source);
  world.LoadScene(1);
  auto* owner = world.Find("/Root")->GetComponent<Owner>();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->Part().shown, world.Find("/Root/Kid"));
  const auto& readers = registry_.FindComponent("Owner")->readers;
  ASSERT_TRUE(readers.contains("open"));
  // std::get throws if the reader gives another kind of value, so this checks the kind as well as
  // the value.
  EXPECT_EQ(std::get<bool>(readers.at("open")(*owner)), true);
  // A result of 0 means the message starts with the pointer, so fields kept in a part report their
  // place like direct ones.
  EXPECT_EQ(ErrorOf(R"({"objects": [{"name": "R", "components": [
      {"type": "Owner", "open": 3}]}]})")
                .find("/objects/0/components/0/open"),
            0u);
}

TEST_F(ScenesTest, AsyncLoadOfABadFileFailsTheWorldWithoutBuilding) {
  auto file =
      Write(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": true}]}]})");
  engine::World world;
  scenes::SceneFileSource source(registry_, root_, {{1, {file}}});
  world.SetSceneSource(&source);
  world.LoadSceneAsync(1);
  // The error is not thrown to the caller here but turns up in failure() after some frames. The
  // cap of 40 ends the loop if it never does, and the next line then fails the test.
  for (int i = 0; i < 40 && !world.failure(); ++i) world.Frame();
  ASSERT_TRUE(world.failure());
  EXPECT_NE(world.failure()->find("/objects/0/components/0/speed: expected a number"),
            std::string::npos);
  // The file is refused as a whole, so not even the object that holds the bad field is built.
  EXPECT_EQ(world.Find("/A"), nullptr);
}

}  // namespace
