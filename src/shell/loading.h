// The boot screen's controller: waits for a connection, starts the ad networks, then loads the
// phone scene while the bar and the percentage follow the load.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui

class Loading : public engine::Component {
 public:
  ui::Image* loadBar = nullptr;       // fill 0..1
  ui::Text* loadTxt = nullptr;        // "56%"
  ui::Text* labelTxt = nullptr;       // the phase
  ui::RectTransform* logo = nullptr;  // breathes while the phone prepares

  // What the bar and the percentage show for a load progress of 0..1: the load counts as
  // complete at 0.9 (the rest is building the objects), so progress / 0.9, clamped to 0..1.
  static float BarFill(float progress);

 protected:
  void OnStart() override;
  bool WantsFrame() const override { return false; }

 private:
  engine::Routine IenumLoadScene();
  // The prepare step shows nothing else for seconds: the logo swells and settles meanwhile, so
  // the phone is seen to be busy rather than stuck.
  engine::Routine IenumBreathe();
  void SetLabel(const char* text);
  void ShowProgress(float progress);

  bool preparing_ = false;
};
