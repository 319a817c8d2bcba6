/*
 * Works out where a widget lies, in two stages. LocalRect lays it out from anchors, pivot,
 * position and slide, ignoring scale; ToCanvas then composes the scales from the root down, and
 * CanvasRect applies that mapping to the layout rect. Nothing is cached: each call climbs the
 * ancestors again, so changed fields show at the next call.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/game_object.h"

namespace ui {

const RectTransform* RectTransform::ParentTransform() const {
  // Ancestors without a RectTransform are skipped, so plain grouping objects do not affect layout.
  for (auto* o = gameObject().parent(); o; o = o->parent()) {
    if (auto* rt = o->GetComponent<RectTransform>()) return rt;
  }
  return nullptr;
}

Rect RectTransform::LocalRect() const {
  const RectTransform* parent = ParentTransform();
  Rect p = parent ? parent->LocalRect() : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  float minX = p.x + anchorMin.x * p.width, maxX = p.x + anchorMax.x * p.width;
  float minY = p.y + anchorMin.y * p.height, maxY = p.y + anchorMax.y * p.height;
  // In a parent 1000 wide at x 0, anchors 0 to 1 with size.x -40 and pivot 0.5 give w 960, pivotX
  // 500 and a left edge of 20.
  float w = (maxX - minX) + size.x;
  float h = (maxY - minY) + size.y;
  float pivotX = minX + pivot.x * (maxX - minX) + position.x + slide.x;
  float pivotY = minY + pivot.y * (maxY - minY) + position.y + slide.y;
  return {pivotX - pivot.x * w, pivotY - pivot.y * h, w, h};
}

RectTransform::Mapping RectTransform::ToCanvas(Rect* local) const {
  const RectTransform* parent = ParentTransform();
  Mapping up;
  if (parent) up = parent->ToCanvas(nullptr);
  Rect r = LocalRect();
  if (local) *local = r;
  // Own scale about the pivot, composed after the parent's mapping.
  Vec2 pv{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
  // The offset keeps the pivot fixed: with the pivot at 500 and scale 2 it is -500, so 500 maps to
  // 500 and 450 to 400.
  Mapping self{{pv.x - pv.x * scale.x, pv.y - pv.y * scale.y}, scale};
  return {{up.offset.x + up.factor.x * self.offset.x, up.offset.y + up.factor.y * self.offset.y},
          {up.factor.x * self.factor.x, up.factor.y * self.factor.y}};
}

Rect RectTransform::CanvasRect() const {
  Rect local;
  Mapping m = ToCanvas(&local);
  float x0 = m.offset.x + local.x * m.factor.x,
        x1 = m.offset.x + (local.x + local.width) * m.factor.x;
  float y0 = m.offset.y + local.y * m.factor.y,
        y1 = m.offset.y + (local.y + local.height) * m.factor.y;
  // A negative scale mirrors; the rect stays well formed.
  if (x1 < x0) std::swap(x0, x1);
  // Swapping must precede the subtraction at the end, or a mirrored rect would have a negative
  // width or height.
  if (y1 < y0) std::swap(y0, y1);
  // Animations and fitters can compute any float: what is drawn and touched stays finite and
  // within reach, which keeps every canvas point it covered.
  if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1)) return {};
  // NaN has to be ruled out before this, since clamp would let it through; infinities are cut to
  // the reach.
  x0 = std::clamp(x0, -kReach, kReach), x1 = std::clamp(x1, -kReach, kReach);
  y0 = std::clamp(y0, -kReach, kReach), y1 = std::clamp(y1, -kReach, kReach);
  return {x0, y0, x1 - x0, y1 - y0};
}

float RectTransform::EffectiveAlpha() const {
  float a = alpha;
  for (auto* p = ParentTransform(); p; p = p->ParentTransform()) a *= p->alpha;
  return a;
}

// Signs multiply too, so two mirrored levels cancel out.
Vec2 RectTransform::EffectiveScale() const {
  Vec2 s = scale;
  for (auto* p = ParentTransform(); p; p = p->ParentTransform())
    s = {s.x * p->scale.x, s.y * p->scale.y};
  return s;
}

}  // namespace ui
