// A marker component the video screen's scene carries on its player panel; it has no fields
// and no operations of its own, and nothing calls it.
#pragma once

#include "platform/engine/component.h"

class VideoPlayerController : public engine::Component {
 protected:
  bool WantsFrame() const override { return false; }
};
