// Fits the 1080 x 1920 canvas into a window of any size: one uniform scale, centred, with
// letterbox bars on the sides that do not fit.
#pragma once

#include "platform/ui/geometry.h"

namespace ui {

class CanvasView {
 public:
  CanvasView() : CanvasView(kCanvasWidth, kCanvasHeight) {}
  CanvasView(float windowWidth, float windowHeight);

  Vec2 ToCanvas(Vec2 windowPoint) const;
  Vec2 ToWindow(Vec2 canvasPoint) const;
  Rect ToWindow(const Rect& canvasRect) const;
  // The canvas in window coordinates; outside it are the bars.
  Rect CanvasArea() const { return ToWindow(Rect{0, 0, kCanvasWidth, kCanvasHeight}); }
  bool InsideCanvas(Vec2 windowPoint) const;

  float scale() const { return scale_; }
  float windowWidth() const { return windowWidth_; }
  float windowHeight() const { return windowHeight_; }

 private:
  float windowWidth_;
  float windowHeight_;
  float scale_;
  Vec2 offset_;
};

}  // namespace ui
