#include "platform/ui/draw_order.h"

#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/slider.h"

namespace ui {

namespace {
bool IsCover(const engine::GameObject& o) {
  auto* cover = o.GetComponent<ScreenCover>();
  return cover && cover->IsAlive();
}

// A shown cover found on the way is set aside into `covers`, to be walked after everything else.
void Walk(engine::GameObject& o, const std::function<void(engine::GameObject&)>& visit,
          std::vector<engine::GameObject*>* covers) {
  if (!o.activeInHierarchy() || o.IsDestroying()) return;
  if (covers && IsCover(o)) {
    covers->push_back(&o);
    return;
  }
  visit(o);
  // By index: a visitor may add children.
  for (size_t i = 0; i < o.children().size(); ++i) Walk(*o.children()[i], visit, covers);
}

bool IsRaycastTarget(const engine::GameObject& o) {
  if (o.GetComponent<Button>()) return true;
  for (auto& c : o.components()) {
    auto* image = dynamic_cast<const Image*>(c.get());
    if (image && image->IsAlive() && image->raycastTarget) return true;
  }
  return false;
}
}  // namespace

void ForEachInDrawOrder(const engine::World& world,
                        const std::function<void(engine::GameObject&)>& visit) {
  const auto& roots = world.roots();
  // A shown ad owns the screen: a banner or a screen made after it stays below it. Covers keep
  // their order among themselves, so a grown-up's question raised from an ad is above it.
  std::vector<engine::GameObject*> covers;
  for (bool survivors : {false, true}) {
    for (size_t i = 0; i < roots.size(); ++i) {
      if (roots[i]->survivesSceneChange() == survivors) Walk(*roots[i], visit, &covers);
    }
  }
  for (engine::GameObject* cover : covers) Walk(*cover, visit, nullptr);
}

bool Touchable(const engine::GameObject& o, const RectTransform& rt, Vec2 canvasPoint) {
  const auto* slider = o.GetComponent<Slider>();
  Rect area = slider ? slider->TouchRect() : rt.CanvasRect();
  if (!area.Contains(canvasPoint)) return false;
  auto clip = ClipRectOf(o);
  return !clip || clip->Contains(canvasPoint);
}

bool CoversScreen(const engine::GameObject& o) {
  return IsCover(o);
}

Button* HitTest(const engine::World& world, Vec2 canvasPoint) {
  engine::GameObject* top = nullptr;
  ForEachInDrawOrder(world, [&](engine::GameObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    if ((rt && IsRaycastTarget(o) && Touchable(o, *rt, canvasPoint)) || CoversScreen(o)) top = &o;
  });
  for (engine::GameObject* o = top; o; o = o->parent()) {
    if (auto* button = o->GetComponent<Button>()) {
      return button->interactable && button->IsActiveAndAlive() ? button : nullptr;
    }
  }
  return nullptr;
}

bool ClickAt(engine::World& world, Vec2 canvasPoint) {
  Button* button = HitTest(world, canvasPoint);
  return button && button->Click();
}

}  // namespace ui
