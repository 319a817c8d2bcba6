#include "media/turning_disc.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

double TurningDisc::NextFrameIn() const {
  const double scale = world().time().timeScale;
  if (!source || !source->isPlaying() || degreesPerSecond == 0 || !(scale > 0))
    return engine::kNothingDue;
  const double speed = std::abs(static_cast<double>(degreesPerSecond)) * scale;
  // Turning clockwise the angle falls from 0 toward -360 and shows as the step above it.
  const double shown = std::trunc(angle_ / kStepDegrees) * kStepDegrees;
  const double left = degreesPerSecond > 0 ? angle_ - (shown - kStepDegrees) : kStepDegrees;
  return std::clamp(left, 0.0, double{kStepDegrees}) / speed;
}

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
