// Draws a frame's list over what stays the same: the longest run of ops at the list's start
// that has not changed for a few frames is kept drawn in a layer (a target texture the size of
// the output), copied in, and only the ops after it are drawn again. Nothing changed: nothing
// is drawn, and the target keeps the picture it has.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/render/draw_list.h"

namespace render {

class LayerCache {
 public:
  // Frames a longer unchanged start must last before the layer is drawn again to hold it.
  static constexpr int kFramesToGrow = 3;
  // Fewer unchanged ops than this are not worth a layer (the first two clear the output).
  static constexpr size_t kMinimumOps = 4;

  // `format`: the output's own pixel format, so that the layer's pixels are the output's.
  explicit LayerCache(Uint32 format) : format_(format) {}

  // Draws `list` into the renderer's current target; false when the target already shows it.
  bool Compose(SDL_Renderer* renderer, const DrawList& list);
  // The target's pixels are lost (a window exposed again): the next Compose draws whole.
  void Invalidate() { stale_ = true; }
  // Off: every Compose draws the whole list (what the layer must match, pixel for pixel).
  bool enabled = true;
  size_t layerOps() const { return layer_ ? layerCount_ : 0; }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  bool BuildLayer(SDL_Renderer* renderer, const DrawList& list, size_t count, int w, int h);

  Uint32 format_;
  DrawList shown_;  // what the target shows
  uint64_t shownDestroyed_ = 0;
  int shownW_ = 0, shownH_ = 0;
  bool stale_ = true;

  std::unique_ptr<SDL_Texture, TextureDeleter> layer_;
  DrawList layerList_;  // the ops drawn in the layer
  size_t layerCount_ = 0;
  uint64_t layerDestroyed_ = 0;
  int layerW_ = 0, layerH_ = 0;
  int growFrames_ = 0;
};

}  // namespace render
