// The grown-up gate in front of the URL opener: a link opens only after the right answer, once;
// "Back" and a wrong answer open nothing, the wrong one said so before the gate closes; random
// tapping almost never gets through.
#include "app/grown_up_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "app/permission_dialog.h"
#include "platform/device/app_exit.h"
#include "platform/device/random.h"
#include "platform/device/simulated_url_opener.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {

struct Gated {
  engine::World world{std::make_unique<engine::FixedStepClock>(1.0 / 60)};
  device::Random random{7};
  device::SimulatedUrlOpener opener{&world.trace()};
  app::GrownUpGate gate{world, random};

  Gated() {
    world.trace().KeepLines(true);
    opener.SetGate([this](const std::string& url, std::function<void()> open) {
      gate.Ask(url, std::move(open));
    });
  }
  void Press(const std::string& name) {
    engine::GameObject* root = world.Find(std::string("/") + app::GrownUpGate::kRootName);
    ASSERT_NE(root, nullptr) << "no gate shown";
    engine::GameObject* key = root->Find("Card/" + name);
    ASSERT_NE(key, nullptr) << name;
    key->GetComponent<ui::Button>()->Click();
  }
  // The answer to the question last asked, read back from the trace as a grown-up reads it.
  int Answer() {
    static const std::map<std::string, int> numbers = {{"two", 2},   {"three", 3}, {"four", 4},
                                                       {"five", 5},  {"six", 6},   {"seven", 7},
                                                       {"eight", 8}, {"nine", 9}};
    std::string question;
    for (auto& line : world.trace().Lines()) {
      if (line.kind == "gate" && line.detail.starts_with("question ")) question = line.detail;
    }
    std::istringstream in(question);
    std::string word, a, b;
    in >> word >> word >> word >> a >> word >> b;  // question What is A plus B?
    b.pop_back();
    return numbers.at(a) + numbers.at(b);
  }
  void Type(int number) {
    Press("Key" + std::to_string(number / 10));
    Press("Key" + std::to_string(number % 10));
  }
  int Wrong() { return Answer() == 18 ? 17 : Answer() + 1; }
  std::string Shown(const std::string& name) {
    engine::GameObject* label =
        world.Find(std::string("/") + app::GrownUpGate::kRootName + "/Card/" + name);
    return label ? label->GetComponent<ui::Text>()->text : "";
  }
  void Wait(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) world.Frame();
  }
};

TEST(GrownUpGate, OnlyTheRightAnswerOpensTheLinkOnce) {
  struct Case {
    const char* name;
    std::function<void(Gated&)> act;
    bool opens;
  };
  const Case cases[] = {
      {"back", [](Gated& g) { g.Press("Back"); }, false},
      {"wrong",
       [](Gated& g) {
         g.Type(g.Wrong());
         g.Wait(2);
       },
       false},
      {"right", [](Gated& g) { g.Type(g.Answer()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gated g;
    EXPECT_TRUE(g.opener.Open("https://example.com/a"));
    EXPECT_TRUE(g.gate.showing());
    EXPECT_TRUE(g.opener.Opened().empty()) << "nothing opens before the answer";
    c.act(g);
    EXPECT_FALSE(g.gate.showing());
    EXPECT_EQ(g.opener.Opened().size(), c.opens ? 1u : 0u);
    g.world.Frame();  // the gate's objects go at the end of the frame
    EXPECT_EQ(g.world.Find(std::string("/") + app::GrownUpGate::kRootName), nullptr);
  }
}

TEST(GrownUpGate, AWrongAnswerSaysSoForAMomentAndTakesNoMoreKeys) {
  Gated g;
  g.opener.Open("https://example.com/a");
  int right = g.Answer();
  g.Type(g.Wrong());
  EXPECT_TRUE(g.gate.showing());
  EXPECT_NE(g.Shown("Question").find("not quite"), std::string::npos) << g.Shown("Question");
  EXPECT_EQ(g.Shown("Typed"), std::to_string(g.Wrong()));
  g.Type(right);  // too late: the keypad waits for the close
  g.Wait(1.4);
  EXPECT_TRUE(g.gate.showing());
  g.Wait(0.2);
  EXPECT_FALSE(g.gate.showing());
  EXPECT_TRUE(g.opener.Opened().empty());
  // "Back" still leaves at once while the message shows.
  g.opener.Open("https://example.com/b");
  g.Type(g.Wrong());
  g.Press("Back");
  EXPECT_FALSE(g.gate.showing());
  g.Wait(2);
  EXPECT_TRUE(g.opener.Opened().empty());
}

TEST(GrownUpGate, ALinkAskedWhileShownReplacesTheEarlierOne) {
  Gated g;
  g.opener.Open("https://example.com/first");
  int answer = g.Answer();
  g.opener.Open("https://example.com/second");
  EXPECT_EQ(g.Answer(), answer) << "the question stays";
  g.Type(answer);
  EXPECT_EQ(g.opener.Opened(), std::vector<std::string>{"https://example.com/second"});
  // A refused address never reaches the gate.
  EXPECT_FALSE(g.opener.Open("file:///etc/passwd"));
  EXPECT_FALSE(g.gate.showing());
}

// A kiosk's exit: "Yes" asks the gate; only the right answer quits, and after Back or a wrong
// answer the next "Yes" asks again.
TEST(GrownUpGate, AGuardedExitQuitsOnlyPastTheRightAnswer) {
  Gated g;
  device::AppExit exit;
  g.gate.Guard(exit);
  exit.Quit();
  EXPECT_FALSE(exit.requested());
  ASSERT_TRUE(g.gate.showing());
  engine::GameObject* why =
      g.world.Find(std::string("/") + app::GrownUpGate::kRootName + "/Card/Why");
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(why->GetComponent<ui::Text>()->text, "This closes Tinyphone.");
  g.Press("Back");
  EXPECT_FALSE(exit.requested());
  EXPECT_FALSE(g.gate.showing());
  g.world.Frame();

  exit.Quit();
  ASSERT_TRUE(g.gate.showing()) << "asked again after Back";
  g.Type(g.Answer() == 18 ? 17 : g.Answer() + 1);
  EXPECT_FALSE(exit.requested());
  g.world.Frame();

  exit.Quit();
  g.Type(g.Answer());
  EXPECT_TRUE(exit.requested());
  EXPECT_FALSE(g.gate.showing());
}

TEST(GrownUpGate, RandomTappingAlmostNeverPasses) {
  Gated g;
  std::mt19937 finger(3);
  const int tries = 2000;
  for (int i = 0; i < tries; ++i) {
    g.opener.Open("https://example.com/a");
    while (g.gate.showing()) {
      int key = std::uniform_int_distribution<int>(0, 10)(finger);
      g.Press(key == 10 ? "Back" : "Key" + std::to_string(key));
      g.world.Frame();
    }
    g.world.Frame();
  }
  // Two digits out of a hundred, and Back among the keys: under one in a hundred passes.
  EXPECT_LT(g.opener.Opened().size(), tries / 50u);
}

}  // namespace

// The window's permission prompt is the gate: only the right answer allows; Back, a wrong
// answer, or a link taking the gate over refuse for now, and the next question follows.
TEST(GrownUpGate, ThePermissionPromptAllowsOnlyPastTheRightAnswer) {
  using device::PermissionChoice;
  Gated g;
  app::PermissionDialog dialog(g.gate);
  std::vector<PermissionChoice> answers;
  auto record = [&](PermissionChoice c) { answers.push_back(c); };
  dialog.Ask("android.permission.CAMERA", record);
  dialog.Ask("android.permission.RECORD_AUDIO", record);
  engine::GameObject* why =
      g.world.Find(std::string("/") + app::GrownUpGate::kRootName + "/Card/Why");
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(why->GetComponent<ui::Text>()->text, "May Tinyphone use the camera?");
  g.Press("Back");
  EXPECT_EQ(answers, std::vector{PermissionChoice::Refuse});
  ASSERT_TRUE(g.gate.showing()) << "the microphone's question follows";
  g.Type(g.Answer());
  EXPECT_EQ(answers, (std::vector{PermissionChoice::Refuse, PermissionChoice::Allow}));
  EXPECT_FALSE(g.gate.showing());
  g.world.Frame();

  // A wrong answer refuses once it has been told and the gate closes.
  dialog.Ask("android.permission.CAMERA", record);
  g.Type(g.Wrong());
  EXPECT_EQ(answers.size(), 2u);
  g.Wait(2);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2], PermissionChoice::Refuse);
  EXPECT_FALSE(g.gate.showing());

  // A link asked meanwhile takes the gate over: the question it stood for is refused.
  dialog.Ask("android.permission.CAMERA", record);
  g.opener.Open("https://example.com/a");
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[3], PermissionChoice::Refuse);
}
