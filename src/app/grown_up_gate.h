// The window's check for a grown-up before a link leaves the app, a kiosk is left, the settings
// open or a permission is given: a sum in words answered on a keypad. Random taps almost never
// pass; "Back" always leaves; a wrong answer is said so, gently, for a moment before it closes.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/device/grown_up_check.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace device {
class AppExit;
class Random;
}  // namespace device
namespace ui {
class Text;
}

namespace app {

class GrownUpGate : public device::GrownUpCheck {
 public:
  static constexpr const char* kRootName = "GrownUpGate";

  // `random` picks the sums; it must outlive the gate.
  GrownUpGate(engine::World& world, device::Random& random) : world_(world), random_(random) {}
  ~GrownUpGate() override;
  GrownUpGate(const GrownUpGate&) = delete;
  GrownUpGate& operator=(const GrownUpGate&) = delete;

  // Shows the gate for `what` (a link, or "exit"), saying `why` it is asked; `pass` runs once if
  // the answer is right, never otherwise. Asked again while shown, the gate keeps its sum and
  // now stands for the latest request.
  void Ask(const std::string& what, std::function<void()> pass,
           const std::string& why = "This link leaves Tinyphone.");
  // From now on `exit` quits only past the gate; a failed gate leaves whatever asked to quit
  // (the exit dialog) as it was.
  void Guard(device::AppExit& exit);
  // As Ask, and `answer` hears every ending: true past the right answer, false after Back, a
  // wrong answer, or a later request taking the gate over.
  void Decide(const std::string& what, const std::string& why, std::function<void(bool)> answer);
  bool showing() const;
  void Check(const std::string& what, const std::string& why, std::function<void()> pass) override {
    Ask(what, std::move(pass), why);
  }

  // The question for a sum, in words: "What is seven plus five?".
  static std::string Question(int a, int b);

 private:
  void Build(const std::string& question, const std::string& why);
  void Press(int digit);
  engine::Routine SayWrong();
  void Close(const char* why);

  engine::World& world_;
  device::Random& random_;
  engine::Handle<engine::GameObject> root_;
  engine::Handle<ui::Text> typed_;
  engine::Handle<ui::Text> question_;
  std::function<void()> pass_;
  std::function<void()> fail_;  // what hears that the request did not pass
  int answer_ = 0;
  std::string entered_;
  bool wrong_ = false;  // the wrong answer is being told: the keypad waits for the close
};

}  // namespace app
