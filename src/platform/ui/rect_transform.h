// Layout of a widget inside its parent's rect on the reference canvas, plus the animation
// state (scale, alpha, slide) that tweens drive and that multiplies down the tree.
#pragma once

#include "platform/engine/component.h"
#include "platform/ui/geometry.h"

namespace ui {

class RectTransform : public engine::Component {
 public:
  // Fractions of the parent rect; equal min and max pin the widget to one point.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;        // offset of the pivot from the anchor point
  Vec2 size{100, 100};  // the size, or with stretched anchors what is added to the span
  Vec2 scale{1, 1};
  float alpha = 1;
  Vec2 slide;
  // Only z turns a widget (degrees, counter-clockwise on screen, about its pivot); the
  // renderer applies it to images and raw images.
  Vec3 localEulerAngles;

  // How far from the canvas a rect reaches at most (a thousand canvases).
  static constexpr float kReach = 1e6f;

  // Where the widget lands on the canvas after its own and its ancestors' scale, cut at kReach
  // (empty where the layout is not a number).
  Rect CanvasRect() const;
  // The layout rect before any scale, in the parent's unscaled space.
  Rect LocalRect() const;
  // Product of the alphas of this transform and every ancestor's.
  float EffectiveAlpha() const;
  // Product of the scales down to this transform.
  Vec2 EffectiveScale() const;

  // The nearest ancestor object's RectTransform, or nullptr (then the canvas is the parent).
  const RectTransform* ParentTransform() const;

 protected:
  bool WantsFrame() const override { return false; }

 private:
  struct Mapping {  // canvas = offset + local * factor
    Vec2 offset;
    Vec2 factor{1, 1};
  };
  // Mapping of this transform's local space (the space its children lay out in) to the canvas.
  Mapping ToCanvas(Rect* local) const;
};

}  // namespace ui
