#include "platform/render/layer_cache.h"

namespace render {

bool LayerCache::BuildLayer(SDL_Renderer* renderer, const DrawList& list, size_t count, int w,
                            int h) {
  if (!layer_ || layerW_ != w || layerH_ != h) {
    layer_.reset(SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!layer_) return false;
    // Copied in whole, pixel for pixel: it replaces what is under it.
    SDL_SetTextureBlendMode(layer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layer_.get(), SDL_ScaleModeNearest);
    layerW_ = w, layerH_ = h;
  }
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, layer_.get()) != 0) {
    layer_.reset();
    return false;
  }
  list.Play(renderer, 0, count);
  SDL_SetRenderTarget(renderer, target);
  layerList_.AssignPrefix(list, count);
  layerCount_ = count;
  layerDestroyed_ = DrawList::TexturesDestroyed();
  growFrames_ = 0;
  return true;
}

bool LayerCache::Compose(SDL_Renderer* renderer, const DrawList& list) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  uint64_t destroyed = DrawList::TexturesDestroyed();
  bool sameOutput = !stale_ && destroyed == shownDestroyed_ && w == shownW_ && h == shownH_;
  if (sameOutput && list == shown_) return false;

  bool useLayer = false;
  if (enabled) {
    size_t unchanged = sameOutput ? list.CommonPrefix(shown_) : 0;
    bool layerHolds = layer_ && layerDestroyed_ == destroyed && layerW_ == w && layerH_ == h &&
                      layerCount_ <= list.size() && list.CommonPrefix(layerList_) == layerCount_;
    if (layerHolds && unchanged > layerCount_) {
      // What stays the same grew (an animation under the rest ended): the layer follows once
      // it has lasted, not on every frame of a change.
      if (++growFrames_ >= kFramesToGrow) layerHolds = BuildLayer(renderer, list, unchanged, w, h);
    } else if (layerHolds) {
      growFrames_ = 0;
    } else if (unchanged >= kMinimumOps) {
      layerHolds = BuildLayer(renderer, list, unchanged, w, h);
    }
    useLayer = layerHolds;
  }
  if (useLayer) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, layer_.get(), nullptr, nullptr);
    list.Play(renderer, layerCount_, list.size());
  } else {
    list.Play(renderer, 0, list.size());
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  shown_.AssignPrefix(list, list.size());
  shownDestroyed_ = destroyed;
  shownW_ = w, shownH_ = h;
  stale_ = false;
  return true;
}

}  // namespace render
