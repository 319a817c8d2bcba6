// When a frame's pictures are decoded: on the spot, side by side before a frame that waits
// for them, or by the workers while the last frame stays up for a new scene.
#pragma once

#include "platform/engine/handle.h"
#include "platform/engine/world.h"
#include "platform/render/sprite_cache.h"
#include "platform/ui/canvas_view.h"

namespace render {

class DecodeScheduler {
 public:
  explicit DecodeScheduler(SpriteCache& sprites) : sprites_(sprites) {}

  // See Renderer::DecodeInBackground.
  void InBackground(bool on) { inBackground_ = on; }
  // The next frame is drawn whatever it waits for.
  void MustDraw() { mustDraw_ = true; }
  // Before a frame: false when it is not drawn (the last frame stays up while the workers
  // decode a new scene's pictures); else the pictures it waits for are decoded.
  bool BeginFrame(const engine::World& world, const ui::CanvasView& view);
  // Sprites drawn in this frame are decoded on the spot.
  bool waitsThisFrame() const { return waitThisFrame_; }

 private:
  // A new scene waits behind the last frame drawn for its pictures, at most this many frames.
  static constexpr int kMaxHeldFrames = 30;
  struct WantedSprite {
    std::shared_ptr<const ui::Sprite> sprite;
    std::pair<int, int> size;
  };

  // Whether the world shows another scene than at the last frame.
  bool SceneChanged(const engine::World& world);
  // The file sprites this frame shows that have no texture of the size shown yet.
  std::vector<WantedSprite> ShownNotDecoded(const engine::World& world,
                                            const ui::CanvasView& view) const;
  // A frame that waits for its pictures has the workers decode them side by side first.
  void DecodeShown(const engine::World& world, const ui::CanvasView& view);
  // Asks the workers for what this frame shows and lacks; whether anything was lacking.
  bool AskShown(const engine::World& world, const ui::CanvasView& view);

  SpriteCache& sprites_;
  bool inBackground_ = false;
  bool waitThisFrame_ = true;
  bool drawnOnce_ = false;
  bool holding_ = false;
  int heldFrames_ = 0;
  bool mustDraw_ = false;
  engine::Handle<const engine::GameObject> sceneRoot_;  // the shown scene's first root
};

}  // namespace render
