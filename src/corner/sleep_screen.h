// The phone asleep: a night sky with a sleeping sun over the whole window, a soft lullaby for a
// minute, and the grown-up's buttons; nothing behind it can be reached while it is shown.
#pragma once

#include <functional>

#include "platform/engine/handle.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace audio {
class Source;
}

namespace corner {

class SleepScreen {
 public:
  static constexpr const char* kRootName = "SleepScreen";
  static constexpr double kLullabySeconds = 60;

  struct Choices {
    std::function<void()> moreTime;  // "+10 minutes"
    std::function<void()> tomorrow;  // "Until tomorrow"
    std::function<void()> corner;    // "Open the corner"
  };

  explicit SleepScreen(engine::World& world) : world_(world) {}
  ~SleepScreen();
  SleepScreen(const SleepScreen&) = delete;
  SleepScreen& operator=(const SleepScreen&) = delete;

  void Show(Choices choices);
  void Hide();
  bool showing() const { return root_.Get() != nullptr; }
  // Real seconds since shown: the lullaby stops after a minute.
  void Advance(double realSeconds);

 private:
  engine::World& world_;
  engine::Handle<engine::GameObject> root_;
  engine::Handle<audio::Source> lullaby_;
  double shownFor_ = 0;
};

}  // namespace corner
