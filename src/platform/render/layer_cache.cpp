#include "platform/render/layer_cache.h"

#include <string_view>

namespace render {

bool LayerCache::MakeTarget(SDL_Renderer* renderer, OwnedTexture& texture, int w, int h) {
  texture.reset(SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!texture) return false;
  // Copied out pixel for pixel: it replaces what is under it.
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  return true;
}

bool LayerCache::BuildLayer(SDL_Renderer* renderer, const DrawList& list, size_t count, int w,
                            int h) {
  if (!layer_ || layerW_ != w || layerH_ != h) {
    if (!MakeTarget(renderer, layer_, w, h)) return false;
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

bool LayerCache::SoftwareRenderer(SDL_Renderer* renderer) {
  if (software_ < 0) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                std::string_view(info.name) == "software";
  }
  return software_ > 0;
}

bool LayerCache::Compose(SDL_Renderer* renderer, const DrawList& list) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_Texture* output = SDL_GetRenderTarget(renderer);
  if (!outputKeeps_ && (!picture_ || pictureW_ != w || pictureH_ != h)) {
    // Without a texture of its own the picture is drawn whole into the output every time.
    if (MakeTarget(renderer, picture_, w, h)) {
      pictureW_ = w, pictureH_ = h;
    } else {
      pictureW_ = pictureH_ = 0;
    }
    stale_ = true;
  }
  // A destroyed texture's address may be another's now: what was drawn with it counts as
  // changed (a picture replaced is drawn again where it lies, not the whole output).
  uint64_t destroyed = DrawList::TexturesDestroyed();
  bool sameOutput =
      !stale_ && shown_.ForgetDestroyedSince(shownDestroyed_) && w == shownW_ && h == shownH_;
  SDL_Rect whole{0, 0, w, h};
  if (sameOutput && list == shown_) {
    shownDestroyed_ = destroyed;
    return false;
  }

  bool useLayer = false;
  // OpenGL rounds a half-pixel edge one way into a texture and the other way into the window:
  // a window drawn into directly takes nothing from a texture, or its edges would move as
  // the layer comes and goes. Only what changed is drawn there anyway.
  bool layerFits = !outputKeeps_ || SoftwareRenderer(renderer);
  if (enabled && layerFits) {
    size_t unchanged = sameOutput ? list.CommonPrefix(shown_) : 0;
    bool layerHolds = layer_ && layerList_.ForgetDestroyedSince(layerDestroyed_) && layerW_ == w &&
                      layerH_ == h && layerCount_ <= list.size() &&
                      list.CommonPrefix(layerList_) == layerCount_;
    if (layerHolds) layerDestroyed_ = destroyed;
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
  SDL_Rect drawn = whole;
  if (sameOutput && enabled) {
    drawn = list.Difference(shown_, w, h);
    if (SDL_RectEmpty(&drawn)) {
      // Different steps, the same pixels (something moved where nothing shows).
      shown_.AssignPrefix(list, list.size());
      shownDestroyed_ = destroyed;
      return false;
    }
    if (SoftwareRenderer(renderer))
      drawn = list.OverUncuttable(drawn, useLayer ? layerCount_ : 0, w, h);
  }
  bool ownPicture = !outputKeeps_ && picture_;
  if (ownPicture) SDL_SetRenderTarget(renderer, picture_.get());
  const SDL_Rect* limit = SDL_RectEquals(&drawn, &whole) ? nullptr : &drawn;
  // What an opaque op replaces all of (a playing video) is not drawn under it first.
  size_t from = useLayer ? layerCount_ : 0;
  size_t covering = list.LastCovering(drawn, from);
  if (covering < list.size()) {
    from = covering;
  } else if (useLayer) {
    SDL_RenderSetClipRect(renderer, limit);
    SDL_RenderCopy(renderer, layer_.get(), nullptr, nullptr);
  }
  list.Play(renderer, from, list.size(), limit);
  SDL_RenderSetClipRect(renderer, nullptr);
  if (ownPicture) {
    SDL_SetRenderTarget(renderer, output);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, picture_.get(), nullptr, nullptr);
  }
  shown_.AssignPrefix(list, list.size());
  shownDestroyed_ = destroyed;
  shownW_ = w, shownH_ = h;
  stale_ = false;
  lastDrawn_ = drawn;
  return true;
}

}  // namespace render
