#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace render {

namespace {

// The textures destroyed lately, the oldest first; the count of all destroyed so far.
std::mutex destroyedMutex;
std::deque<const SDL_Texture*> recentlyDestroyed;
uint64_t texturesDestroyed = 0;
constexpr size_t kRecentDestroyed = 4096;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Window pixels as far out as SDL is handed an edge: past any output by far, and near enough
// that its integer arithmetic (an edge plus a width, offset by the viewport) holds.
constexpr float kReach = 1 << 15;
// SDL's software renderer stretches a scaled copy that crosses the output's edge into a surface
// of the copy's whole size first (a turned or flipped one always): a scaled copy reaching past
// the output by more than this margin is cut to it, and a turned one larger than an 8K
// screen's height on a side is drawn as a plain copy.
constexpr float kCutMargin = 256;
constexpr float kTurnedMost = 8192;

bool Finite(const SDL_FRect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

bool Within(const SDL_FRect& r, const SDL_FRect& box) {
  return r.x >= box.x && r.y >= box.y && r.x + r.w <= box.x + box.w && r.y + r.h <= box.y + box.h;
}

// One axis of a copy cut to [lo, hi): the whole source pixels that land there, and where they
// land. Past the cut the copy reaches by less than one source pixel, and by no more than the
// margin: only a source pixel wider than the margin is squeezed.
void CutAxis(float lo, float hi, float at, float size, int& from, int& count, float& cutAt,
             float& cutSize) {
  double perPixel = static_cast<double>(size) / count;
  double first = std::floor((std::max<double>(at, lo) - at) / perPixel);
  double last = std::ceil((std::min<double>(static_cast<double>(at) + size, hi) - at) / perPixel);
  first = std::clamp(first, 0.0, count - 1.0);
  last = std::clamp(last, first + 1, static_cast<double>(count));
  double x0 = std::max<double>(at + first * perPixel, lo - kCutMargin);
  double x1 = std::min<double>(at + last * perPixel, hi + kCutMargin);
  from += static_cast<int>(first);
  count = static_cast<int>(last - first);
  cutAt = static_cast<float>(x0);
  cutSize = static_cast<float>(x1 - x0);
}

// A fill cut to the reach, as it is handed to SDL; empty when it draws nothing.
SDL_FRect FillCut(const SDL_FRect& dst) {
  float x0 = std::max(dst.x, -kReach), y0 = std::max(dst.y, -kReach);
  float x1 = std::min(dst.x + dst.w, kReach), y1 = std::min(dst.y + dst.h, kReach);
  if (!(x0 < x1 && y0 < y1)) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The whole pixels SDL's software renderer makes of a rect it is handed (it truncates).
bool SameTruncated(const SDL_FRect& a, const SDL_FRect& b) {
  return std::trunc(a.x) == std::trunc(b.x) && std::trunc(a.y) == std::trunc(b.y) &&
         std::trunc(a.w) == std::trunc(b.w) && std::trunc(a.h) == std::trunc(b.h);
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y &&
         SameColor(a.color, b.color) && a.tex_coord.x == b.tex_coord.x &&
         a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

void DrawList::NoteTextureDestroyed(const SDL_Texture* texture) {
  std::lock_guard lock(destroyedMutex);
  recentlyDestroyed.push_back(texture);
  if (recentlyDestroyed.size() > kRecentDestroyed) recentlyDestroyed.pop_front();
  ++texturesDestroyed;
}

uint64_t DrawList::TexturesDestroyed() {
  std::lock_guard lock(destroyedMutex);
  return texturesDestroyed;
}

bool DrawList::ForgetDestroyedSince(uint64_t since) {
  // No texture has this address: an op drawing it is the same as no other.
  static char gone;
  std::lock_guard lock(destroyedMutex);
  if (since >= texturesDestroyed) return true;
  uint64_t count = texturesDestroyed - since;
  if (count > recentlyDestroyed.size()) return false;
  auto from = recentlyDestroyed.end() - static_cast<std::ptrdiff_t>(count);
  for (Op& op : ops_) {
    if (op.texture &&
        std::find(from, recentlyDestroyed.end(), op.texture) != recentlyDestroyed.end())
      op.texture = reinterpret_cast<SDL_Texture*>(&gone);
  }
  return true;
}

void DrawList::Reset() {
  ops_.clear();
  vertices_.clear();
  mods_.clear();
  blend_ = SDL_BLENDMODE_NONE;
  color_ = {255, 255, 255, 255};
  clipped_ = false;
  clip_ = {};
}

void DrawList::SetClipRect(const SDL_Rect* rect) {
  clipped_ = rect != nullptr;
  clip_ = rect ? *rect : SDL_Rect{};
}

void DrawList::GetClipRect(SDL_Rect* rect) const {
  *rect = clipped_ ? clip_ : SDL_Rect{};
}

void DrawList::SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Color mod = ModOf(texture);
  mod.r = r, mod.g = g, mod.b = b;
  auto it = std::find_if(mods_.begin(), mods_.end(), [&](auto& m) { return m.first == texture; });
  if (it == mods_.end())
    mods_.emplace_back(texture, mod);
  else
    it->second = mod;
}

void DrawList::SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) {
  SDL_Color mod = ModOf(texture);
  mod.a = a;
  auto it = std::find_if(mods_.begin(), mods_.end(), [&](auto& m) { return m.first == texture; });
  if (it == mods_.end())
    mods_.emplace_back(texture, mod);
  else
    it->second = mod;
}

SDL_Color DrawList::ModOf(SDL_Texture* texture) const {
  auto it = std::find_if(mods_.begin(), mods_.end(), [&](auto& m) { return m.first == texture; });
  if (it != mods_.end()) return it->second;
  // Not set in this list yet: what the texture holds from before.
  SDL_Color mod{255, 255, 255, 255};
  SDL_GetTextureColorMod(texture, &mod.r, &mod.g, &mod.b);
  SDL_GetTextureAlphaMod(texture, &mod.a);
  return mod;
}

DrawList::Op& DrawList::Add(Kind kind) {
  Op& op = ops_.emplace_back();
  op.kind = kind;
  op.blend = blend_;
  op.clipped = clipped_;
  op.clip = clip_;
  op.color = color_;
  return op;
}

void DrawList::Clear() {
  Add(Kind::Clear);
}

void DrawList::FillRect(const SDL_Rect& rect) {
  FillRectF({static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
             static_cast<float>(rect.h)});
}

void DrawList::FillRectF(const SDL_FRect& rect) {
  // Nothing can be drawn from an edge at NaN or infinity.
  if (!Finite(rect)) return;
  Op& op = Add(Kind::FillRect);
  op.dst = rect;
  op.opaque = blend_ == SDL_BLENDMODE_NONE || (blend_ == SDL_BLENDMODE_BLEND && color_.a == 255);
}

DrawList::Op& DrawList::AddCopy(Kind kind, SDL_Texture* texture, const SDL_Rect* src,
                                const SDL_FRect& dst, uint64_t content) {
  Op& op = Add(kind);
  op.texture = texture;
  op.color = texture ? ModOf(texture) : SDL_Color{255, 255, 255, 255};
  if (texture) SDL_GetTextureScaleMode(texture, &op.scale);
  if (texture) SDL_GetTextureBlendMode(texture, &op.textureBlend);
  op.opaque = texture && (kind == Kind::Copy || kind == Kind::CopyEx) &&
              op.textureBlend == SDL_BLENDMODE_NONE;
  op.content = content;
  op.hasSrc = src != nullptr;
  if (src) {
    op.src = *src;
    op.sourceW = src->w, op.sourceH = src->h;
  } else if (texture) {
    SDL_QueryTexture(texture, nullptr, nullptr, &op.sourceW, &op.sourceH);
  }
  op.dst = dst;
  return op;
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                    uint64_t content, const SDL_Rect& transparent) {
  if (!Finite(dst)) return;
  Op& op = AddCopy(Kind::Copy, texture, src, dst, content);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  // Only a blend leaves a pixel of alpha 0 as it was, and only an unscaled copy lands on the
  // output pixel for pixel.
  if (SDL_RectEmpty(&transparent) || !texture || SDL_GetTextureBlendMode(texture, &blend) != 0 ||
      blend != SDL_BLENDMODE_BLEND || std::trunc(dst.w) != static_cast<float>(op.sourceW) ||
      std::trunc(dst.h) != static_cast<float>(op.sourceH) || std::abs(dst.x) > kReach ||
      std::abs(dst.y) > kReach) {
    return;
  }
  SDL_Rect from = op.hasSrc ? op.src : SDL_Rect{0, 0, op.sourceW, op.sourceH}, seen;
  if (!SDL_IntersectRect(&transparent, &from, &seen)) return;
  // The copy's corner lands on the pixel below or above a fractional edge, as the renderer
  // rounds: only what is see-through either way counts.
  int x0 = static_cast<int>(std::ceil(dst.x)) + seen.x - from.x;
  int y0 = static_cast<int>(std::ceil(dst.y)) + seen.y - from.y;
  int x1 = static_cast<int>(std::floor(dst.x)) + seen.x + seen.w - from.x;
  int y1 = static_cast<int>(std::floor(dst.y)) + seen.y + seen.h - from.y;
  if (x0 < x1 && y0 < y1) op.transparent = {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                      const SDL_FPoint& center, SDL_RendererFlip flip, uint64_t content) {
  if (!Finite(dst) || !std::isfinite(angle) || !std::isfinite(center.x) ||
      !std::isfinite(center.y)) {
    return;
  }
  Op& op = AddCopy(Kind::CopyEx, texture, src, dst, content);
  op.angle = angle;
  op.opaque = op.opaque && angle == 0;  // only flipped, it covers its rect
  op.center = center;
  op.flip = flip;
}

void DrawList::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(vertices[i].position.x) || !std::isfinite(vertices[i].position.y)) return;
  }
  Op& op = AddCopy(Kind::Geometry, texture, nullptr, {}, 0);
  op.firstVertex = vertices_.size();
  op.vertexCount = static_cast<size_t>(std::max(0, count));
  vertices_.insert(vertices_.end(), vertices, vertices + op.vertexCount);
}

bool DrawList::Same(const Op& a, const DrawList& other, const Op& b) const {
  if (a.kind != b.kind || a.blend != b.blend || a.textureBlend != b.textureBlend ||
      a.opaque != b.opaque || a.clipped != b.clipped || (a.clipped && !SameRect(a.clip, b.clip)) ||
      !SameColor(a.color, b.color) || a.texture != b.texture || a.content != b.content ||
      a.scale != b.scale || a.hasSrc != b.hasSrc || (a.hasSrc && !SameRect(a.src, b.src)) ||
      !SamePixels(a, b) || a.angle != b.angle || a.center.x != b.center.x ||
      a.center.y != b.center.y || a.flip != b.flip || a.vertexCount != b.vertexCount) {
    return false;
  }
  for (size_t i = 0; i < a.vertexCount; ++i) {
    if (!SameVertex(vertices_[a.firstVertex + i], other.vertices_[b.firstVertex + i])) return false;
  }
  return true;
}

bool DrawList::SamePixels(const Op& a, const Op& b) const {
  if (SameRect(a.dst, b.dst)) return true;
  if (softwareW_ <= 0 || softwareH_ <= 0) return false;
  if (a.kind == Kind::FillRect) return SameTruncated(FillCut(a.dst), FillCut(b.dst));
  // A copy reaches SDL as recorded only within the box PlayCopy leaves uncut (the narrower
  // one, a scaled copy's); a turned one's centre stays fractional, and is compared whole.
  if (a.kind != Kind::Copy && a.kind != Kind::CopyEx) return false;
  const SDL_FRect box{-kCutMargin, -kCutMargin, softwareW_ + 2 * kCutMargin,
                      softwareH_ + 2 * kCutMargin};
  return Within(a.dst, box) && Within(b.dst, box) && SameTruncated(a.dst, b.dst);
}

size_t DrawList::CommonPrefix(const DrawList& other) const {
  size_t n = std::min(size(), other.size()), i = 0;
  while (i < n && Same(ops_[i], other, other.ops_[i])) ++i;
  return i;
}

void DrawList::AssignPrefix(const DrawList& other, size_t count) {
  count = std::min(count, other.size());
  ops_.assign(other.ops_.begin(), other.ops_.begin() + static_cast<std::ptrdiff_t>(count));
  vertices_ = other.vertices_;  // the prefix's ops point into them
  mods_.clear();
}

SDL_Rect DrawList::Bounds(const Op& op, int width, int height) const {
  SDL_Rect out{0, 0, width, height};
  float x0 = 0, y0 = 0, x1 = static_cast<float>(width), y1 = static_cast<float>(height);
  if (op.kind == Kind::FillRect || op.kind == Kind::Copy) {
    x0 = op.dst.x, y0 = op.dst.y, x1 = op.dst.x + op.dst.w, y1 = op.dst.y + op.dst.h;
  } else if (op.kind == Kind::CopyEx) {
    // Turned or flipped about any point of the rect: the circle round it about its centre.
    float r = std::hypot(op.dst.w, op.dst.h) / 2 +
              std::hypot(op.center.x - op.dst.w / 2, op.center.y - op.dst.h / 2);
    float cx = op.dst.x + op.dst.w / 2, cy = op.dst.y + op.dst.h / 2;
    x0 = cx - r, y0 = cy - r, x1 = cx + r, y1 = cy + r;
  } else if (op.kind == Kind::Geometry && op.vertexCount > 0) {
    x0 = y0 = 1e30f, x1 = y1 = -1e30f;
    for (size_t i = 0; i < op.vertexCount; ++i) {
      const SDL_FPoint& p = vertices_[op.firstVertex + i].position;
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
      y1 = std::max(y1, p.y);
    }
  }
  if (op.kind != Kind::Clear) {
    // A pixel of margin at a fractional edge: a renderer may round it either way. One on a
    // pixel's border is drawn there by all (a video picture's damage ends where it does).
    auto lo = [](float v) {
      float f = std::floor(v);
      return static_cast<int>(std::clamp(f, -1e9f, 1e9f)) - (f == v ? 0 : 1);
    };
    auto hi = [](float v) {
      float c = std::ceil(v);
      return static_cast<int>(std::clamp(c, -1e9f, 1e9f)) + (c == v ? 0 : 1);
    };
    SDL_Rect r{lo(x0), lo(y0), 0, 0};
    r.w = std::max(0, hi(x1) - r.x);
    r.h = std::max(0, hi(y1) - r.y);
    if (!SDL_IntersectRect(&r, &out, &out)) return {};
  }
  if (op.clipped && op.kind != Kind::Clear) {
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&out, &op.clip, &clipped)) return {};
    out = clipped;
  }
  return out;
}

SDL_Rect DrawList::Cover(const Op& op) const {
  if (!op.opaque) return {};
  // Inner whole pixels: a renderer rounding an edge either way still draws them.
  auto in = [](float v) { return static_cast<int>(std::clamp(v, -1e9f, 1e9f)); };
  SDL_Rect r{in(std::ceil(op.dst.x)), in(std::ceil(op.dst.y)), 0, 0};
  r.w = std::max(0, in(std::floor(op.dst.x + op.dst.w)) - r.x);
  r.h = std::max(0, in(std::floor(op.dst.y + op.dst.h)) - r.y);
  SDL_Rect clipped{};
  if (op.clipped && !SDL_IntersectRect(&r, &op.clip, &clipped)) return {};
  return op.clipped ? clipped : r;
}

bool DrawList::SoftwarePixels(const Op& op, SDL_Rect& pixels) const {
  if (softwareW_ <= 0 || softwareH_ <= 0) return false;
  SDL_FRect dst = op.dst;
  if (op.kind == Kind::FillRect) {
    dst = FillCut(op.dst);
  } else if (op.kind != Kind::Copy ||
             !Within(op.dst, {-kCutMargin, -kCutMargin, softwareW_ + 2 * kCutMargin,
                              softwareH_ + 2 * kCutMargin})) {
    return false;  // turned, or cut before SDL has it
  }
  if (!(dst.w >= 1 && dst.h >= 1)) return false;
  SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                 static_cast<int>(dst.h)};
  pixels = whole;
  if (op.clipped && !SDL_IntersectRect(&whole, &op.clip, &pixels)) pixels = {};
  return true;
}

void DrawList::DropHidden(int width, int height) {
  // Covers smaller than this hide too little to be worth the comparisons.
  constexpr int kSmallestCover = 32 * 32;
  std::vector<SDL_Rect> covers;
  std::vector<bool> hidden(ops_.size(), false);
  bool any = false;
  for (size_t i = ops_.size(); i-- > 0;) {
    const Op& op = ops_[i];
    if (op.kind == Kind::Clear) continue;
    if (!covers.empty()) {
      SDL_Rect b;
      if (!SoftwarePixels(op, b)) b = Bounds(op, width, height);
      auto covering = [&](const SDL_Rect& c) {
        SDL_Rect both;
        SDL_UnionRect(&b, &c, &both);
        return SDL_RectEquals(&both, &c);
      };
      if (SDL_RectEmpty(&b) || std::any_of(covers.begin(), covers.end(), covering)) {
        hidden[i] = any = true;
        continue;
      }
    }
    SDL_Rect c{};
    if (op.opaque && !SoftwarePixels(op, c)) c = Cover(op);
    if (c.w * c.h >= kSmallestCover) covers.push_back(c);
  }
  if (!any) return;
  size_t kept = 0;
  for (size_t i = 0; i < ops_.size(); ++i) {
    if (!hidden[i]) ops_[kept++] = ops_[i];
  }
  ops_.resize(kept);
}

size_t DrawList::LastCovering(const SDL_Rect& area, size_t from) const {
  for (size_t i = ops_.size(); i-- > from;) {
    SDL_Rect c = Cover(ops_[i]), both;
    if (SDL_RectEmpty(&c)) continue;
    SDL_UnionRect(&c, &area, &both);
    if (SDL_RectEquals(&both, &c)) return i;
  }
  return ops_.size();
}

SDL_Rect DrawList::Difference(const DrawList& other, int width, int height) const {
  size_t prefix = CommonPrefix(other);
  size_t suffix = 0;
  while (suffix < size() - prefix && suffix < other.size() - prefix &&
         Same(ops_[size() - 1 - suffix], other, other.ops_[other.size() - 1 - suffix])) {
    ++suffix;
  }
  // Each pixel outside the ops in between is made by the same ops in both pictures.
  SDL_Rect damage{};
  auto add = [&](const DrawList& list, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      SDL_Rect b = list.Bounds(list.ops_[i], width, height);
      if (SDL_RectEmpty(&b)) continue;
      if (SDL_RectEmpty(&damage))
        damage = b;
      else
        SDL_UnionRect(&damage, &b, &damage);
    }
  };
  add(*this, prefix, size() - suffix);
  add(other, prefix, other.size() - suffix);
  return damage;
}

SDL_Rect DrawList::OverUncuttable(SDL_Rect area, size_t from, int width, int height) const {
  auto cuttable = [](const Op& op) {
    // The software renderer copies rects of whole pixels: one of the texture's own size is
    // copied pixel for pixel, cut or not; any other is resampled from where it is cut.
    return op.kind == Kind::Clear || op.kind == Kind::FillRect ||
           (op.kind == Kind::Copy && std::trunc(op.dst.w) == static_cast<float>(op.sourceW) &&
            std::trunc(op.dst.h) == static_cast<float>(op.sourceH));
  };
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = from; i < size(); ++i) {
      if (cuttable(ops_[i])) continue;
      SDL_Rect b = Bounds(ops_[i], width, height), both;
      if (!SDL_HasIntersection(&b, &area)) continue;
      SDL_UnionRect(&area, &b, &both);
      if (!SDL_RectEquals(&both, &area)) {
        area = both;
        grew = true;
      }
    }
  }
  return area;
}

void DrawList::Play(SDL_Renderer* renderer, size_t from, size_t to, const SDL_Rect* limit) const {
  to = std::min(to, size());
  int width = 0, height = 0;
  if (limit) SDL_GetRendererOutputSize(renderer, &width, &height);
  for (size_t i = from; i < to; ++i) {
    const Op& op = ops_[i];
    if (limit && op.kind != Kind::Clear) {
      // Wholly outside: not even handed to SDL.
      SDL_Rect bounds = Bounds(op, width, height);
      if (!SDL_HasIntersection(&bounds, limit)) continue;
    }
    SDL_Rect clip = op.clip;
    if (limit && op.clipped && op.kind != Kind::Clear) {
      if (!SDL_IntersectRect(limit, &op.clip, &clip)) continue;
    } else if (limit) {
      clip = *limit;
    }
    SDL_RenderSetClipRect(renderer, limit || op.clipped ? &clip : nullptr);
    switch (op.kind) {
      case Kind::Clear:
        SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
        if (limit) {
          // A clear ignores the clip: within a limit it is a fill that replaces.
          SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
          SDL_RenderFillRect(renderer, limit);
        } else {
          SDL_RenderClear(renderer);
        }
        break;
      case Kind::FillRect:
        // An opaque fill's pixels are the same either way, and SDL's software renderer blends
        // each pixel otherwise: a page's background took milliseconds to fill.
        SDL_SetRenderDrawBlendMode(renderer, op.opaque ? SDL_BLENDMODE_NONE : op.blend);
        SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
        PlayFill(renderer, op);
        break;
      case Kind::Copy:
      case Kind::CopyEx:
      case Kind::Geometry:
        if (op.texture) {
          SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
          SDL_SetTextureAlphaMod(op.texture, op.color.a);
          SDL_SetTextureScaleMode(op.texture, op.scale);
          SDL_SetTextureBlendMode(op.texture, op.textureBlend);
        }
        if (op.kind == Kind::Geometry) {
          PlayGeometry(renderer, op);
        } else if (op.kind == Kind::CopyEx && op.dst.w <= kTurnedMost && op.dst.h <= kTurnedMost &&
                   Within(op.dst, {-kReach, -kReach, 2 * kReach, 2 * kReach})) {
          SDL_RenderCopyExF(renderer, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst, op.angle,
                            &op.center, op.flip);
        } else if (limit && !SDL_RectEmpty(&op.transparent)) {
          PlayCopyAround(renderer, op, clip);
        } else {
          PlayCopy(renderer, op);
        }
        break;
    }
  }
}

void DrawList::PlayFill(SDL_Renderer* renderer, const Op& op) const {
  SDL_FRect cut = FillCut(op.dst);
  if (!(cut.w > 0 && cut.h > 0)) return;
  SDL_RenderFillRectF(renderer, &cut);
}

void DrawList::PlayCopy(SDL_Renderer* renderer, const Op& op) const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  bool scaled = std::trunc(op.dst.w) != static_cast<float>(op.sourceW) ||
                std::trunc(op.dst.h) != static_cast<float>(op.sourceH);
  SDL_FRect box =
      scaled ? SDL_FRect{-kCutMargin, -kCutMargin, width + 2 * kCutMargin, height + 2 * kCutMargin}
             : SDL_FRect{-kReach, -kReach, 2 * kReach, 2 * kReach};
  if (Within(op.dst, box)) {
    SDL_RenderCopyF(renderer, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst);
    return;
  }
  SDL_Rect src = op.hasSrc ? op.src : SDL_Rect{0, 0, op.sourceW, op.sourceH};
  if (src.w <= 0 || src.h <= 0 || !(op.dst.w > 0 && op.dst.h > 0)) return;
  SDL_FRect dst;
  CutAxis(box.x, box.x + box.w, op.dst.x, op.dst.w, src.x, src.w, dst.x, dst.w);
  CutAxis(box.y, box.y + box.h, op.dst.y, op.dst.h, src.y, src.h, dst.y, dst.h);
  SDL_RenderCopyF(renderer, op.texture, &src, &dst);
}

void DrawList::PlayCopyAround(SDL_Renderer* renderer, const Op& op, const SDL_Rect& clip) const {
  SDL_Rect hole;
  if (!SDL_IntersectRect(&op.transparent, &clip, &hole)) {
    PlayCopy(renderer, op);
    return;
  }
  // Above, below, left and right of the hole, within the clip.
  const SDL_Rect bands[] = {
      {clip.x, clip.y, clip.w, hole.y - clip.y},
      {clip.x, hole.y + hole.h, clip.w, clip.y + clip.h - hole.y - hole.h},
      {clip.x, hole.y, hole.x - clip.x, hole.h},
      {hole.x + hole.w, hole.y, clip.x + clip.w - hole.x - hole.w, hole.h},
  };
  for (const SDL_Rect& band : bands) {
    if (SDL_RectEmpty(&band)) continue;
    SDL_RenderSetClipRect(renderer, &band);
    PlayCopy(renderer, op);
  }
}

void DrawList::PlayGeometry(SDL_Renderer* renderer, const Op& op) const {
  const SDL_Vertex* vertices = vertices_.data() + op.firstVertex;
  int count = static_cast<int>(op.vertexCount);
  bool within = std::all_of(vertices, vertices + count, [](const SDL_Vertex& v) {
    return std::abs(v.position.x) <= kReach && std::abs(v.position.y) <= kReach;
  });
  if (within) {
    SDL_RenderGeometry(renderer, op.texture, vertices, count, nullptr, 0);
    return;
  }
  // Corners beyond the reach come only from absurd layouts: pulled in to it, the triangles bend
  // but still draw.
  std::vector<SDL_Vertex> pulled(vertices, vertices + count);
  for (SDL_Vertex& v : pulled) {
    v.position.x = std::clamp(v.position.x, -kReach, kReach);
    v.position.y = std::clamp(v.position.y, -kReach, kReach);
  }
  SDL_RenderGeometry(renderer, op.texture, pulled.data(), count, nullptr, 0);
}

}  // namespace render
