#include "app/permission_dialog.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/image.h"
#include "shell/sound_manager.h"

namespace app {

PermissionDialog::~PermissionDialog() {
  if (auto* root = root_.Get()) root->Destroy();
}

bool PermissionDialog::showing() const {
  return root_.Get() != nullptr;
}

std::string PermissionDialog::Question(const std::string& permission) {
  std::string what = "this";
  if (permission == "android.permission.CAMERA")
    what = "the camera";
  else if (permission == "android.permission.RECORD_AUDIO")
    what = "the microphone";
  else if (permission == "android.permission.WRITE_EXTERNAL_STORAGE")
    what = "your photos and files";
  return "May Tinyphone use " + what + "?";
}

void PermissionDialog::Ask(const std::string& permission, bool refusedBefore, Answer answer) {
  waiting_.push_back({permission, refusedBefore, std::move(answer)});
  if (!showing()) ShowNext();
}

void PermissionDialog::ShowNext() {
  if (waiting_.empty()) return;
  Question_ q = std::move(waiting_.front());
  waiting_.pop_front();
  current_ = std::move(q.answer);

  engine::GameObject& root = world_.CreateRoot(kRootName);
  root.SurviveSceneChange();
  root_ = &root;
  // A dim layer over the whole phone catches every press: nothing behind it reacts.
  ui::Stretch(root);
  root.AddComponent<ui::Image>().color = {0.05f, 0.07f, 0.16f, 0.6f};

  engine::GameObject& card = root.AddChild("Card");
  float height = q.refusedBefore ? 840 : 680;
  ui::Place(card, {.size = {900, height}});
  card.AddComponent<ui::Image>().color = {1, 0.98f, 0.93f, 1};
  engine::GameObject& band = card.AddChild("Band");
  ui::Place(band, {.position = {0, -height / 2 + 20}, .size = {900, 40}});
  band.AddComponent<ui::Image>().color = {1, 0.72f, 0.2f, 1};

  engine::GameObject& title = card.AddChild("Question");
  ui::Place(title, {.position = {0, -height / 2 + 170}, .size = {800, 200}});
  ui::AddLabel(title, Question(q.permission), {58, {0.13f, 0.15f, 0.3f, 1}});

  struct Choice {
    const char* name;
    const char* text;
    ui::Color color;
    device::PermissionChoice choice;
  };
  std::vector<Choice> choices = {
      {"Allow", "Allow", {0.2f, 0.72f, 0.36f, 1}, device::PermissionChoice::Allow},
      {"DontAllow", "Don't allow", {0.95f, 0.45f, 0.3f, 1}, device::PermissionChoice::Refuse}};
  if (q.refusedBefore) {
    choices.push_back({"DontAskAgain",
                       "Don't ask again",
                       {0.55f, 0.58f, 0.68f, 1},
                       device::PermissionChoice::NeverAsk});
  }
  float y = -height / 2 + 360;
  for (const Choice& c : choices) {
    device::PermissionChoice choice = c.choice;
    ui::AddPressable(card, c.name, {.position = {0, y}, .size = {720, 130}}, c.color, c.text,
                     {52, ui::Color::White}, [this, choice] { Close(choice); });
    y += 160;
  }
}

void PermissionDialog::Close(device::PermissionChoice choice) {
  // An answer clicks as every other button of the phone does.
  if (auto* sound = SoundManager::Play()) sound->Click();
  if (auto* root = root_.Get()) root->Destroy();
  root_ = nullptr;
  Answer answer = std::move(current_);
  current_ = nullptr;
  if (answer) answer(choice);
  ShowNext();
}

}  // namespace app
