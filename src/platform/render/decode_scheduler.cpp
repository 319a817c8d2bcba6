#include "platform/render/decode_scheduler.h"

#include "platform/ui/draw_order.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace render {

bool DecodeScheduler::BeginFrame(const engine::World& world, const ui::CanvasView& view) {
  sprites_.UploadDecoded();
  bool newScene = SceneChanged(world);
  if (inBackground_ && drawnOnce_ && (newScene || holding_)) {
    // A new scene's pictures are decoded by the workers while the last frame stays up, as
    // long as that takes (up to kMaxHeldFrames): no frame waits, and no half-drawn scene shows.
    // A frame that must be drawn now (a screenshot, an exposed window) waits as before.
    holding_ = !mustDraw_ && heldFrames_ < kMaxHeldFrames && AskShown(world, view);
    heldFrames_ = holding_ ? heldFrames_ + 1 : 0;
    if (holding_) return false;
    newScene = true;
  }
  mustDraw_ = false;
  // A scene's first frame shows its pictures as the first frame of all does: waiting for them.
  waitThisFrame_ = newScene || !inBackground_;
  if (waitThisFrame_) DecodeShown(world, view);
  drawnOnce_ = true;
  return true;
}

std::vector<DecodeScheduler::WantedSprite> DecodeScheduler::ShownNotDecoded(
    const engine::World& world, const ui::CanvasView& view) const {
  std::vector<WantedSprite> wanted;
  ui::ForEachInDrawOrder(world, [&](engine::GameObject& o) {
    const auto* image = o.GetComponent<ui::Image>();
    const auto* rt = o.GetComponent<ui::RectTransform>();
    if (!image || !rt || !image->sprite || !image->sprite->decoder) return;
    if (image->sprite->width <= 0 || image->sprite->height <= 0) return;
    auto size = SpriteCache::DecodeSize(*image, *rt, view);
    if (!sprites_.Covers(image->sprite, size.first, size.second))
      wanted.push_back({image->sprite, size});
  });
  return wanted;
}

void DecodeScheduler::DecodeShown(const engine::World& world, const ui::CanvasView& view) {
  std::vector<WantedSprite> wanted = ShownNotDecoded(world, view);
  // One picture is decoded where it is drawn: the workers are worth starting for more.
  if (wanted.size() < 2) return;
  for (const WantedSprite& w : wanted) sprites_.Ask(w.sprite, w.size.first, w.size.second);
  sprites_.WaitUntilDecoded();
}

bool DecodeScheduler::AskShown(const engine::World& world, const ui::CanvasView& view) {
  std::vector<WantedSprite> wanted = ShownNotDecoded(world, view);
  for (const WantedSprite& w : wanted) sprites_.Ask(w.sprite, w.size.first, w.size.second);
  return !wanted.empty();
}

bool DecodeScheduler::SceneChanged(const engine::World& world) {
  // A scene's first root lives as long as the scene; an ad's or a dialog's root comes after it.
  const engine::GameObject* first = nullptr;
  for (auto& root : world.roots()) {
    if (!root->survivesSceneChange()) {
      first = root.get();
      break;
    }
  }
  if (sceneRoot_.Get() == first) return false;
  sceneRoot_ = first;
  return true;
}

}  // namespace render
