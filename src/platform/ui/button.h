// A clickable widget: runs its listeners when clicked while active, alive and interactable.
// Its image is the one on its own object unless the scene names another.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/listener_list.h"
#include "platform/ui/image.h"

namespace ui {

class Button : public engine::Component {
 public:
  engine::ListenerList onClick;
  bool interactable = true;
  Image* image = nullptr;

  // Returns whether the listeners ran.
  bool Click();

 protected:
  void OnCreate() override;
  bool WantsFrame() const override { return false; }
};

}  // namespace ui
