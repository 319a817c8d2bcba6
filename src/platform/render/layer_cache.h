// Draws a frame's list over what stays the same: only the pixels that can differ from the last
// picture are drawn again, and of those, the longest run of ops at the list's start that has
// not changed for a few frames comes from a layer (a target texture the size of the output).
// Nothing changed: nothing is drawn, and the output keeps the picture it has.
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
  // `outputKeeps`: the output keeps its pixels from one Compose to the next (a surface); a
  // window's back buffer does not after a present, so the picture is kept in a texture of its
  // own and copied out whole.
  LayerCache(Uint32 format, bool outputKeeps) : format_(format), outputKeeps_(outputKeeps) {}

  // Draws `list` into the renderer's current target; false when the target already shows it.
  bool Compose(SDL_Renderer* renderer, const DrawList& list);
  // The target's pixels are lost (a window exposed again): the next Compose draws whole.
  void Invalidate() { stale_ = true; }
  // Off: every Compose draws the whole list (what the layer must match, pixel for pixel).
  bool enabled = true;
  // The pixels the last Compose drew again (the whole output when it drew everything).
  const SDL_Rect& lastDrawn() const { return lastDrawn_; }
  size_t layerOps() const { return layer_ ? layerCount_ : 0; }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  using OwnedTexture = std::unique_ptr<SDL_Texture, TextureDeleter>;
  bool BuildLayer(SDL_Renderer* renderer, const DrawList& list, size_t count, int w, int h);
  bool MakeTarget(SDL_Renderer* renderer, OwnedTexture& texture, int w, int h);
  // Whether SDL draws with its software renderer, whose copies cut by a clip change.
  bool SoftwareRenderer(SDL_Renderer* renderer);

  Uint32 format_;
  bool outputKeeps_;
  OwnedTexture picture_;  // the picture, when the output does not keep it
  int pictureW_ = 0, pictureH_ = 0;
  SDL_Rect lastDrawn_{};
  int software_ = -1;  // not asked yet
  DrawList shown_;     // what the target shows
  uint64_t shownDestroyed_ = 0;
  int shownW_ = 0, shownH_ = 0;
  bool stale_ = true;

  OwnedTexture layer_;
  DrawList layerList_;  // the ops drawn in the layer
  size_t layerCount_ = 0;
  uint64_t layerDestroyed_ = 0;
  int layerW_ = 0, layerH_ = 0;
  int growFrames_ = 0;
};

}  // namespace render
