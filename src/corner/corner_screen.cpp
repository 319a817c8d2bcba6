/*
 * Builds the parents' page out of widgets and keeps it in step with the play-time keeper. A press
 * on a limit or quiet-hours button writes to the keeper and then calls Refresh, which finds the
 * widgets by name and repaints them, so the page holds no copy of the settings. The names given in
 * Show must therefore match those used in Refresh. Hide takes down the album and the page, and may
 * be called when neither is up.
 */
#include "corner/corner_screen.h"

#include <optional>
#include <string>

#include "corner/corner_page.h"
#include "corner/play_time_keeper.h"
#include "corner/play_time_rules.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace corner {

namespace {

// The settings page's colours: a pale sky, deep blue headings, white choices, green chosen.
const ui::Color kChoice = ui::Color::White;
const ui::Color kChosen{0.4f, 0.8f, 0.35f, 1};
const ui::Color kClose{1, 0.6f, 0.2f, 1};

constexpr float kLimitY = -470;
constexpr float kQuietY = -150;

// Both Show and Refresh build the name here, so the button created for a limit is the one painted
// later.
std::string LimitName(int minutes) {
  return "Limit" + std::to_string(minutes);
}

std::string Caption(int minutes) {
  return minutes == 0 ? "Off" : std::to_string(minutes);
}

// Pads both parts to two digits: minute 65 of the day becomes "01:05".
std::string ClockText(int minuteOfDay) {
  auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return two(minuteOfDay / 60) + ":" + two(minuteOfDay % 60);
}

void Heading(engine::GameObject& root, const char* name, float y, const char* text) {
  auto& o = root.AddChild(name);
  ui::Place(o, {{0.5f, 0.5f}, {0, y}, {900, 90}});
  ui::AddLabel(o, text, {50, kInk});
}

// Does nothing when the root, the named object or its image is absent, so Refresh may run with no
// page up.
void Paint(engine::GameObject* root, const std::string& name, const ui::Color& color) {
  engine::GameObject* o = root ? root->Find(name) : nullptr;
  if (auto* image = o ? o->GetComponent<ui::Image>() : nullptr) image->color = color;
}

void Say(engine::GameObject* root, const std::string& name, const std::string& text) {
  engine::GameObject* o = root ? root->Find(name) : nullptr;
  if (auto* label = o ? o->GetComponent<ui::Text>() : nullptr) label->SetText(text);
}

}  // namespace

// The page root outlives a change of scene and its buttons hold `this`, so it must not stay up
// after this object.
CornerScreen::~CornerScreen() {
  Hide();
}

void CornerScreen::Show() {
  // A second page would take over `root_` and leave the first one with nothing to remove it.
  if (showing()) return;
  // Over everything, the sleeping sun included: a grown-up is at the phone now.
  engine::GameObject& root =
      MakePage(world_, kRootName, "Parents' corner", {{0.5f, 0.5f}, {0, -780}, {900, 130}});
  root_ = &root;

  Heading(root, "LimitLabel", kLimitY - 110, "Play time a day (minutes)");
  constexpr float kGap = 148;
  // The row starts three gaps left of the centre, at -444, then -296, -148 and so on. Buttons 134
  // wide at a gap of 148 leave 14 between them.
  float x = -kGap * 3;
  for (int minutes : kLimitChoices) {
    ui::AddPressable(root, LimitName(minutes), {{0.5f, 0.5f}, {x, kLimitY}, {134, 120}}, kChoice,
                     Caption(minutes), {44, kInk}, [this, minutes] { ChooseLimit(minutes); });
    x += kGap;
  }

  Heading(root, "QuietLabel", kQuietY - 110, "Quiet hours");
  ui::AddPressable(root, "QuietOff", {{0.5f, 0.5f}, {-150, kQuietY}, {270, 120}}, kChoice, "Off",
                   {44, kInk}, [this] { SetQuiet(false); });
  ui::AddPressable(root, "QuietOn", {{0.5f, 0.5f}, {150, kQuietY}, {270, 120}}, kChoice, "On",
                   {44, kInk}, [this] { SetQuiet(true); });
  const struct {
    const char* name;
    bool from;
    float y;
  } ends[] = {{"From", true, kQuietY + 170}, {"To", false, kQuietY + 330}};
  for (const auto& end : ends) {
    std::string name = end.name;
    auto& label = root.AddChild(name + "Label");
    ui::Place(label, {{0.5f, 0.5f}, {-330, end.y}, {200, 120}});
    ui::AddLabel(label, end.name, {46, kInk});
    // Copied into a local so that the handlers capture the value; `ends` and `end` are gone by the
    // time a button is pressed.
    bool from = end.from;
    ui::AddPressable(root, name + "Earlier", {{0.5f, 0.5f}, {-140, end.y}, {130, 120}}, kChoice,
                     "-", {60, kInk}, [this, from] { MoveQuiet(from, -kStepMinutes); });
    auto& time = root.AddChild(name + "Time");
    ui::Place(time, {{0.5f, 0.5f}, {60, end.y}, {240, 120}});
    // A placeholder, as with the choices all built unchosen: the Refresh at the end of Show puts
    // in the real state.
    ui::AddLabel(time, "--:--", {56, kHeading});
    ui::AddPressable(root, name + "Later", {{0.5f, 0.5f}, {260, end.y}, {130, 120}}, kChoice, "+",
                     {60, kInk}, [this, from] { MoveQuiet(from, kStepMinutes); });
  }

  ui::AddPressable(root, "Photos", {{0.5f, 0.5f}, {0, 420}, {560, 130}}, kHeading,
                   "The child's photos", {48, ui::Color::White}, [this] { album_.Show(); });
  ui::AddPressable(root, "CloseCorner", {{0.5f, 0.5f}, {0, 760}, {420, 130}}, kClose, "Close",
                   {50, ui::Color::White}, [this] { Hide(); });
  Refresh();
}

void CornerScreen::Hide() {
  album_.Hide();
  // Put out at once, gone at the frame's end: what was behind takes presses again now.
  if (auto* root = root_.Get()) {
    root->SetActive(false);
    root->Destroy();
  }
  root_ = {};
}

void CornerScreen::ChooseLimit(int minutes) {
  keeper_.SetLimit(minutes);
  Refresh();
}

void CornerScreen::SetQuiet(bool on) {
  // Pressing On while hours are set keeps them as they are. Off discards them, so the next On
  // starts from the default bedtime and wake-up again.
  if (!on)
    keeper_.SetQuietHours(std::nullopt);
  else if (!keeper_.quietHours())
    keeper_.SetQuietHours(QuietHours{kBedtime, kWakeUp});
  Refresh();
}

void CornerScreen::MoveQuiet(bool from, int minutes) {
  // With quiet hours off the step starts from the defaults, and since the result is stored below,
  // moving an end also turns them on.
  QuietHours quiet = keeper_.quietHours().value_or(QuietHours{kBedtime, kWakeUp});
  constexpr int kDay = 24 * 60;
  // A reference into the local copy: the keeper sees nothing until SetQuietHours, so it is never
  // handed the equal ends that may arise in between.
  int& end = from ? quiet.from : quiet.to;
  // `%` keeps the sign in C++, hence the added day: 00:10 less 30 minutes is -20, which becomes
  // 1420, or 23:40. Going forward, 23:50 plus 30 minutes is 1460, which becomes 20, or 00:20.
  end = ((end + minutes) % kDay + kDay) % kDay;
  // Equal ends are no span at all: step past the other end.
  if (quiet.from == quiet.to) end = ((end + minutes) % kDay + kDay) % kDay;
  keeper_.SetQuietHours(quiet);
  Refresh();
}

void CornerScreen::Refresh() {
  engine::GameObject* root = root_.Get();
  // Every choice is repainted, which also clears the one chosen before. A limit that is not among
  // the choices leaves them all white.
  for (int minutes : kLimitChoices)
    Paint(root, LimitName(minutes), minutes == keeper_.limit() ? kChosen : kChoice);
  const auto& quiet = keeper_.quietHours();
  Paint(root, "QuietOff", quiet ? kChoice : kChosen);
  Paint(root, "QuietOn", quiet ? kChosen : kChoice);
  Say(root, "FromTime", quiet ? ClockText(quiet->from) : "--:--");
  Say(root, "ToTime", quiet ? ClockText(quiet->to) : "--:--");
}

}  // namespace corner
