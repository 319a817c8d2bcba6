/*
 * Computes a centred rect of the wanted ratio from the parent's layout rect, once at creation and
 * again on each SetRatio; a later change of the parent's size is not followed by itself.
 */
#include "platform/ui/ratio_fitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

void RatioFitter::OnCreate() {
  ratio_ = initialRatio;
  Layout();
}

void RatioFitter::SetRatio(float ratio) {
  ratio_ = ratio;
  Layout();
}

void RatioFitter::Layout() {
  // The negated test also turns away NaN.
  if (!(ratio_ > 0) || !std::isfinite(ratio_)) return;
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  const RectTransform* parent = rt->ParentTransform();
  Rect p = parent ? parent->LocalRect() : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  if (p.width <= 0 || p.height <= 0) return;
  float byWidth = p.width / ratio_;  // height when the width fills the parent
  // In a 1600 by 900 parent with ratio 1, byWidth is 1600: Inside gives 900 by 900, Cover 1600 by
  // 1600.
  bool widthFills = fit == RatioFit::Inside ? byWidth <= p.height : byWidth >= p.height;
  float w = widthFills ? p.width : p.height * ratio_;
  float h = widthFills ? byWidth : p.height;
  // Equal anchors span nothing, so size below is the whole size.
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->position = {0, 0};
  rt->size = {w, h};
}

}  // namespace ui
