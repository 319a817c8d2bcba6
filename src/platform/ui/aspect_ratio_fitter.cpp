/*
 * Computes a centred rect of the wanted ratio from the parent's size at creation and whenever the
 * ratio is set; a parent resized later needs another SetAspectRatio call.
 */
#include "platform/ui/aspect_ratio_fitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ui {

void AspectRatioFitter::OnCreate() {
  aspectRatio_ = initialRatio;
  Layout();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
  aspectRatio_ = ratio;
  Layout();
}

void AspectRatioFitter::Layout() {
  // Written as a negation so that NaN is turned away too.
  if (!(aspectRatio_ > 0) || !std::isfinite(aspectRatio_)) return;
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  const RectTransform* parent = rt->ParentTransform();
  Rect p = parent ? parent->LocalRect() : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  if (p.width <= 0 || p.height <= 0) return;
  float byWidth = p.width / aspectRatio_;  // height when the width fills the parent
  // For a 400 by 300 parent and ratio 2, byWidth is 200: Inside gives 400 by 200, Cover goes by
  // the height and gives 600 by 300.
  bool widthFills = fit == RatioFit::Inside ? byWidth <= p.height : byWidth >= p.height;
  float w = widthFills ? p.width : p.height * aspectRatio_;
  float h = widthFills ? byWidth : p.height;
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->position = {0, 0};
  rt->size = {w, h};
}

}  // namespace ui
