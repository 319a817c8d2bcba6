#include "app/grown_up_gate.h"

#include <array>
#include <memory>
#include <utility>

#include "platform/device/app_exit.h"
#include "platform/device/random.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/text.h"
#include "shell/sound_manager.h"

namespace app {

namespace {

// Both terms from 2 to 9 with a sum of 10 or more: the answer always takes two digits, so a
// random tapper passes about once in a hundred tries, and every wrong try closes the gate.
constexpr int kLowest = 2;
constexpr int kHighest = 9;
constexpr int kTwoDigits = 10;
// Long enough to read the message, short enough that a child is not left waiting.
constexpr double kWrongSeconds = 1.5;

const std::array<const char*, 10> kWords = {"zero", "one", "two",   "three", "four",
                                            "five", "six", "seven", "eight", "nine"};

const ui::Color kInk{0.13f, 0.15f, 0.3f, 1};
const ui::Color kKey{0.27f, 0.55f, 0.95f, 1};
const ui::Color kBack{0.95f, 0.45f, 0.3f, 1};

ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, ui::Vec2 position,
                ui::Vec2 size, const ui::TextStyle& style) {
  auto& o = parent.AddChild(std::move(name));
  ui::Place(o, {{0.5f, 0.5f}, position, size});
  return ui::AddLabel(o, std::move(text), style);
}

}  // namespace

GrownUpGate::~GrownUpGate() {
  if (auto* root = root_.Get()) root->Destroy();
}

bool GrownUpGate::showing() const {
  return root_.Get() != nullptr;
}

std::string GrownUpGate::Question(int a, int b) {
  return std::string("What is ") + kWords.at(a) + " plus " + kWords.at(b) + "?";
}

void GrownUpGate::Ask(const std::string& what, std::function<void()> pass, const std::string& why) {
  // The request it stood for is over, unanswered.
  if (auto fail = std::exchange(fail_, nullptr)) fail();
  // A wrong answer still being told ends now, so its close cannot end the new request.
  if (wrong_ && showing()) Close("wrong");
  pass_ = std::move(pass);
  world_.trace().Write("gate", "ask " + what);
  if (showing()) {
    if (auto* label = root_->Find("Card/Why")) label->GetComponent<ui::Text>()->SetText(why);
    return;
  }
  int a = 0, b = 0;
  do {
    a = random_.NextInt(kLowest, kHighest + 1);
    b = random_.NextInt(kLowest, kHighest + 1);
  } while (a + b < kTwoDigits);
  answer_ = a + b;
  entered_.clear();
  wrong_ = false;
  std::string question = Question(a, b);
  Build(question, why);
  world_.trace().Write("gate", "question " + question);
}

void GrownUpGate::Guard(device::AppExit& exit) {
  exit.SetConfirm([this](std::function<void()> quit) {
    Ask("exit", std::move(quit), "This closes Tinyphone.");
  });
}

void GrownUpGate::Decide(const std::string& what, const std::string& why,
                         std::function<void(bool)> answer) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
  Ask(
      what, [shared] { (*shared)(true); }, why);
  fail_ = [shared] { (*shared)(false); };
}

void GrownUpGate::Build(const std::string& question, const std::string& why) {
  engine::GameObject& root = world_.CreateRoot(kRootName);
  root.SurviveSceneChange();
  root_ = &root;
  // A dim layer over everything, the phone keys included, catches every stray press.
  ui::Stretch(root);
  root.AddComponent<ui::Image>().color = {0.05f, 0.07f, 0.16f, 0.7f};
  // A cover as an ad is, and asked later, so drawn above the ad whose link raised it.
  root.AddComponent<ui::ScreenCover>();

  engine::GameObject& card = root.AddChild("Card");
  ui::Place(card, {{0.5f, 0.5f}, {0, 0}, {960, 1560}});
  card.AddComponent<ui::Image>().color = {1, 0.98f, 0.93f, 1};
  engine::GameObject& band = card.AddChild("Band");
  ui::Place(band, {{0.5f, 0.5f}, {0, -760}, {960, 40}});
  band.AddComponent<ui::Image>().color = {1, 0.72f, 0.2f, 1};

  Label(card, "Title", "Ask a grown-up", {0, -640}, {880, 110}, {76, kInk});
  Label(card, "Why", why, {0, -540}, {880, 70}, {42, kInk, false});
  question_ = &Label(card, "Question", question, {0, -440}, {880, 110}, {60, kInk});
  typed_ = &Label(card, "Typed", "_ _", {0, -300}, {600, 120}, {84, kInk});

  // 1 2 3 / 4 5 6 / 7 8 9 / 0, as on a phone's keypad.
  for (int digit = 0; digit <= 9; ++digit) {
    int index = digit == 0 ? 10 : digit - 1;
    int row = index / 3, column = index % 3;
    ui::Vec2 at{(column - 1) * 280.0f, -120.0f + row * 180.0f};
    std::string caption(1, static_cast<char>('0' + digit));
    ui::AddPressable(card, "Key" + caption, {{0.5f, 0.5f}, at, {240, 150}}, kKey, caption,
                     {75, ui::Color::White}, [this, digit] { Press(digit); });
  }
  ui::AddPressable(card, "Back", {{0.5f, 0.5f}, {0, 640}, {720, 140}}, kBack, "Back",
                   {70, ui::Color::White}, [this] {
                     if (auto* sound = SoundManager::Play()) sound->Click();
                     Close("back");
                   });
}

void GrownUpGate::Press(int digit) {
  if (wrong_) return;
  if (auto* sound = SoundManager::Play()) sound->Click();
  entered_ += static_cast<char>('0' + digit);
  if (auto* typed = typed_.Get()) typed->SetText(entered_.size() == 1 ? entered_ + " _" : entered_);
  if (entered_.size() < 2) return;
  if (std::stoi(entered_) != answer_) {
    wrong_ = true;
    pass_ = nullptr;
    // The routine belongs to the gate's layer, so it goes whenever the gate does.
    if (auto* root = root_.Get()) world_.StartRoutine(*root->GetComponent<ui::Image>(), SayWrong());
    return;
  }
  auto pass = std::move(pass_);
  fail_ = nullptr;
  Close("passed");
  if (pass) pass();
}

engine::Routine GrownUpGate::SayWrong() {
  if (auto* question = question_.Get()) question->SetText("Oops, not quite!");
  co_await engine::RealSeconds(kWrongSeconds);
  Close("wrong");
}

void GrownUpGate::Close(const char* why) {
  if (auto* root = root_.Get()) root->Destroy();
  root_ = {};
  typed_ = {};
  question_ = {};
  pass_ = nullptr;
  world_.trace().Write("gate", why);
  if (auto fail = std::exchange(fail_, nullptr)) fail();
}

}  // namespace app
