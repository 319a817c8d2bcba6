/*
 * Works out one scale and one offset at construction; both mapping directions use that pair, so
 * ToCanvas and ToWindow undo each other up to rounding.
 */
#include "platform/ui/canvas_view.h"

#include <algorithm>

namespace ui {

// A zero or negative size is raised to 1, which keeps scale_ above zero for the divisions in
// ToCanvas.
CanvasView::CanvasView(float windowWidth, float windowHeight)
    : windowWidth_(std::max(windowWidth, 1.0f)), windowHeight_(std::max(windowHeight, 1.0f)) {
  // The smaller ratio lets the whole canvas fit: a 1080 x 2400 window gives min(1, 1.25) = 1 and
  // bars of (2400 - 1920) / 2 = 240 above and below.
  scale_ = std::min(windowWidth_ / kCanvasWidth, windowHeight_ / kCanvasHeight);
  offset_ = {(windowWidth_ - kCanvasWidth * scale_) / 2,
             (windowHeight_ - kCanvasHeight * scale_) / 2};
}

Vec2 CanvasView::ToCanvas(Vec2 p) const {
  return {(p.x - offset_.x) / scale_, (p.y - offset_.y) / scale_};
}

Vec2 CanvasView::ToWindow(Vec2 p) const {
  return {offset_.x + p.x * scale_, offset_.y + p.y * scale_};
}

Rect CanvasView::ToWindow(const Rect& r) const {
  Vec2 origin = ToWindow(Vec2{r.x, r.y});
  return {origin.x, origin.y, r.width * scale_, r.height * scale_};
}

bool CanvasView::InsideCanvas(Vec2 windowPoint) const {
  return Rect{0, 0, kCanvasWidth, kCanvasHeight}.Contains(ToCanvas(windowPoint));
}

}  // namespace ui
