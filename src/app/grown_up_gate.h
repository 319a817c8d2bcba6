// The window's check for a grown-up before a link leaves the app: a sum written in words whose
// two-digit answer is typed on a keypad. Random taps almost never pass; "Back" always leaves;
// a wrong answer is said so, gently, for a moment before the gate closes.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace device {
class Random;
}
namespace ui {
class Text;
}

namespace app {

class GrownUpGate {
 public:
  static constexpr const char* kRootName = "GrownUpGate";

  // `random` picks the sums; it must outlive the gate.
  GrownUpGate(engine::World& world, device::Random& random) : world_(world), random_(random) {}
  ~GrownUpGate();
  GrownUpGate(const GrownUpGate&) = delete;
  GrownUpGate& operator=(const GrownUpGate&) = delete;

  // Shows the gate for `url`; `pass` runs once if the answer is right, never otherwise. Asked
  // again while shown, the gate keeps its sum and now stands for the latest link.
  void Ask(const std::string& url, std::function<void()> pass);
  bool showing() const;

  // The question for a sum, in words: "What is seven plus five?".
  static std::string Question(int a, int b);

 private:
  void Build(const std::string& question);
  void Press(int digit);
  engine::Routine SayWrong();
  void Close(const char* why);

  engine::World& world_;
  device::Random& random_;
  engine::Handle<engine::GameObject> root_;
  engine::Handle<ui::Text> typed_;
  engine::Handle<ui::Text> question_;
  std::function<void()> pass_;
  int answer_ = 0;
  std::string entered_;
  bool wrong_ = false;  // the wrong answer is being told: the keypad waits for the close
};

}  // namespace app
