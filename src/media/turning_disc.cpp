#include "media/turning_disc.h"

#include <cmath>

#include "platform/audio/source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

void TurningDisc::OnFrame() {
  if (!source || !source->isPlaying()) return;
  auto* rect = gameObject().GetComponent<ui::RectTransform>();
  if (!rect) return;
  // Kept within one turn, so a long session never loses the float's precision.
  const float step = static_cast<float>(world().time().deltaTime) * degreesPerSecond;
  angle_ = std::fmod(angle_ - step, 360.0f);
  const float shown = std::trunc(angle_ / kStepDegrees) * kStepDegrees;
  if (rect->localEulerAngles.z != shown) rect->localEulerAngles.z = shown;
}
