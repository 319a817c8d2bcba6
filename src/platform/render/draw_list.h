// One frame's picture as the list of SDL drawing calls that make it, recorded rather than
// drawn: two frames' lists compare op by op, and any run of them plays into any target.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace render {

class DrawList {
 public:
  void Reset();

  // Recording, in the shape of SDL's own calls (state as SDL keeps it: clip, draw colour and
  // blend mode of the list, colour and alpha mod per texture). Rects and points at NaN or
  // infinity draw nothing and are not recorded; played, every op reaches SDL cut to what it
  // draws safely (absurd layouts computed at run time land far beyond the output, where SDL's
  // arithmetic overflows and reads out of bounds).
  void SetDrawBlendMode(SDL_BlendMode mode) { blend_ = mode; }
  void SetDrawColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a) { color_ = {r, g, b, a}; }
  void SetClipRect(const SDL_Rect* rect);
  // The clip in force, or an empty rect when there is none.
  void GetClipRect(SDL_Rect* rect) const;
  void SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b);
  void SetTextureAlphaMod(SDL_Texture* texture, Uint8 a);
  void Clear();
  void FillRect(const SDL_Rect& rect);
  void FillRectF(const SDL_FRect& rect);
  // `content`: what the texture holds, when its pixels change in place (a picture's version).
  // `transparent`: texture pixels all of alpha 0, left out of a blended copy where only part
  // of the output is drawn again (a phone's frame over a playing video).
  void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, uint64_t content = 0,
            const SDL_Rect& transparent = {});
  void CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
              const SDL_FPoint& center, SDL_RendererFlip flip, uint64_t content = 0);
  void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count);

  // Compared as SDL's software renderer draws them into a `width` x `height` output: it cuts a
  // fill's and a plain copy's edges to whole pixels, so a rect moved by a fraction of a pixel
  // that lands on the same pixels is no change (a slider's handle creeping along draws no
  // frame). 0 x 0 (any other renderer, which draws fractions): rects compare exactly.
  void CompareAsSoftware(int width, int height) { softwareW_ = width, softwareH_ = height; }

  size_t size() const { return ops_.size(); }
  // Ops [from, to) into the renderer's current target; with `limit`, only within it.
  void Play(SDL_Renderer* renderer, size_t from, size_t to, const SDL_Rect* limit = nullptr) const;
  // How many ops from the start the two lists have alike.
  size_t CommonPrefix(const DrawList& other) const;
  // The pixels of a `width` x `height` output that can differ between the pictures of this
  // list and `other` (drawn over the same start); empty when none can.
  SDL_Rect Difference(const DrawList& other, int width, int height) const;
  // `area` grown over every op from `from` on that it cuts and that SDL's software renderer
  // draws differently when cut (scaled, turned or flipped copies, triangles): drawn within
  // the area, such an op is drawn whole, as it was in the rest of the picture.
  SDL_Rect OverUncuttable(SDL_Rect area, size_t from, int width, int height) const;
  // Drops the ops whose every pixel a later opaque op (an unblended copy or fill) draws over
  // in a `width` x `height` output: an animation under a picture then changes nothing.
  void DropHidden(int width, int height);
  // The last op from `from` on that replaces every pixel of `area` (an opaque picture or fill
  // over it): nothing before it shows there. size() when none does.
  size_t LastCovering(const SDL_Rect& area, size_t from) const;
  // This list's first `count` ops (and nothing else) copied from `other`.
  void AssignPrefix(const DrawList& other, size_t count);
  bool operator==(const DrawList& other) const {
    return size() == other.size() && CommonPrefix(other) == size();
  }

  // A texture address in a list stands for its pixels only while that texture lives: a new
  // texture may reuse the address. Renderers note each one they destroy, and the count of
  // them so far marks a moment.
  static void NoteTextureDestroyed(const SDL_Texture* texture);
  static uint64_t TexturesDestroyed();
  // Ops of this list that drew a texture destroyed after the moment `since` become ops of an
  // unknown picture, unlike any other op; false when that moment is too long ago to tell.
  bool ForgetDestroyedSince(uint64_t since);

 private:
  enum class Kind : uint8_t { Clear, FillRect, Copy, CopyEx, Geometry };
  struct Op {
    Kind kind = Kind::Clear;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // The texture's, set again as played: one sprite may be copied opaque and faded in a frame.
    SDL_BlendMode textureBlend = SDL_BLENDMODE_BLEND;
    bool opaque = false;  // replaces every pixel of its rect (within the clip)
    bool clipped = false;
    SDL_Rect clip{};
    SDL_Color color{};  // draw colour, or the texture's colour and alpha mod
    SDL_Texture* texture = nullptr;
    uint64_t content = 0;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    bool hasSrc = false;
    SDL_Rect src{};
    int sourceW = 0, sourceH = 0;  // of the part of the texture copied
    SDL_FRect dst{};
    double angle = 0;
    SDL_FPoint center{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    size_t firstVertex = 0, vertexCount = 0;
    SDL_Rect transparent{};  // in output pixels, wherever the renderer rounds the copy to
  };
  bool Same(const Op& a, const DrawList& other, const Op& b) const;
  // Whether SDL is handed the two ops' rects as the same whole pixels (see CompareAsSoftware).
  bool SamePixels(const Op& a, const Op& b) const;
  // The pixels an op can touch, whole ones, within its clip and the output.
  SDL_Rect Bounds(const Op& op, int width, int height) const;
  // The whole pixels an opaque op surely replaces, within its clip; empty for any other op.
  SDL_Rect Cover(const Op& op) const;
  // The very pixels SDL's software renderer draws of a fill or a plain copy, within its clip
  // (it truncates the rect it is handed); false for any other op or renderer.
  bool SoftwarePixels(const Op& op, SDL_Rect& pixels) const;
  Op& Add(Kind kind);
  Op& AddCopy(Kind kind, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
              uint64_t content);
  SDL_Color ModOf(SDL_Texture* texture) const;
  // Fills, copies and triangles reach SDL cut to what it draws safely (see kReach).
  void PlayFill(SDL_Renderer* renderer, const Op& op) const;
  void PlayCopy(SDL_Renderer* renderer, const Op& op) const;
  // A blended copy cut to `clip` and drawn only where it does not lie see-through.
  void PlayCopyAround(SDL_Renderer* renderer, const Op& op, const SDL_Rect& clip) const;
  void PlayGeometry(SDL_Renderer* renderer, const Op& op) const;

  std::vector<Op> ops_;
  std::vector<SDL_Vertex> vertices_;
  SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
  SDL_Color color_{255, 255, 255, 255};
  bool clipped_ = false;
  SDL_Rect clip_{};
  int softwareW_ = 0, softwareH_ = 0;
  std::vector<std::pair<SDL_Texture*, SDL_Color>> mods_;  // a frame uses a few dozen textures
};

}  // namespace render
