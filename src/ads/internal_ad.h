// The house ad: the app's own full panel promoting another app, the last source of the
// interstitial waterfall, so a screen waiting for an ad's close is always released.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/sprite.h"

namespace engine {
class World;
}
namespace ui {
class Button;
class Image;
class PanelAnimator;
class Text;
}  // namespace ui

namespace AdNetwork::Core {

class InternalAd {
 public:
  struct Ad {
    std::string name;
    std::shared_ptr<const ui::Sprite> sprite;
    std::string txtAction;
    std::string link;
  };

  // The scene calls this field "template" (a word C++ keeps for itself).
  ui::PanelAnimator* template_ = nullptr;
  ui::Image* image = nullptr;
  ui::Button* action = nullptr;
  ui::Text* text = nullptr;
  ui::Button* close = nullptr;
  std::vector<Ad> ads;

  // Main thread, by the owning ad manager when it is created.
  void Bind(engine::World& world);

  // False when there is no entry to show (nothing is shown then).
  bool ShowAd();
  void CloseAd();

 private:
  void SetAd();
  engine::World* world_ = nullptr;
  // Each showing's outro callback checks it, so a panel shown again stays up.
  std::shared_ptr<int> showing_ = std::make_shared<int>(0);
};

}  // namespace AdNetwork::Core
