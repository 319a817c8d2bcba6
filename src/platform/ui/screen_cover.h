// Marks an object that covers the whole screen (an ad): while it is shown, touches and the
// phone's keys reach only it and what is drawn above it, whatever its rect.
#pragma once

#include "platform/engine/component.h"

namespace ui {

// The rect alone cannot gate input: a cover that grows or fades in leaves the window's edges,
// where the phone's keys sit, uncovered for its first frames.
class ScreenCover : public engine::Component {
 protected:
  bool WantsFrame() const override { return false; }
};

}  // namespace ui
