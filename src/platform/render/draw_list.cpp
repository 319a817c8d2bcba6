#include "platform/render/draw_list.h"

#include <algorithm>
#include <atomic>

namespace render {

namespace {

std::atomic<uint64_t> texturesDestroyed{0};

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y &&
         SameColor(a.color, b.color) && a.tex_coord.x == b.tex_coord.x &&
         a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

void DrawList::NoteTextureDestroyed() {
  texturesDestroyed.fetch_add(1, std::memory_order_relaxed);
}

uint64_t DrawList::TexturesDestroyed() {
  return texturesDestroyed.load(std::memory_order_relaxed);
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
  Add(Kind::FillRect).dst = rect;
}

DrawList::Op& DrawList::AddCopy(Kind kind, SDL_Texture* texture, const SDL_Rect* src,
                                const SDL_FRect& dst, uint64_t content) {
  Op& op = Add(kind);
  op.texture = texture;
  op.color = texture ? ModOf(texture) : SDL_Color{255, 255, 255, 255};
  if (texture) SDL_GetTextureScaleMode(texture, &op.scale);
  op.content = content;
  op.hasSrc = src != nullptr;
  if (src) op.src = *src;
  op.dst = dst;
  return op;
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                    uint64_t content) {
  AddCopy(Kind::Copy, texture, src, dst, content);
}

void DrawList::CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                      const SDL_FPoint& center, SDL_RendererFlip flip, uint64_t content) {
  Op& op = AddCopy(Kind::CopyEx, texture, src, dst, content);
  op.angle = angle;
  op.center = center;
  op.flip = flip;
}

void DrawList::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count) {
  Op& op = AddCopy(Kind::Geometry, texture, nullptr, {}, 0);
  op.firstVertex = vertices_.size();
  op.vertexCount = static_cast<size_t>(std::max(0, count));
  vertices_.insert(vertices_.end(), vertices, vertices + op.vertexCount);
}

bool DrawList::Same(const Op& a, const DrawList& other, const Op& b) const {
  if (a.kind != b.kind || a.blend != b.blend || a.clipped != b.clipped ||
      (a.clipped && !SameRect(a.clip, b.clip)) || !SameColor(a.color, b.color) ||
      a.texture != b.texture || a.content != b.content || a.scale != b.scale ||
      a.hasSrc != b.hasSrc || (a.hasSrc && !SameRect(a.src, b.src)) || !SameRect(a.dst, b.dst) ||
      a.angle != b.angle || a.center.x != b.center.x || a.center.y != b.center.y ||
      a.flip != b.flip || a.vertexCount != b.vertexCount) {
    return false;
  }
  for (size_t i = 0; i < a.vertexCount; ++i) {
    if (!SameVertex(vertices_[a.firstVertex + i], other.vertices_[b.firstVertex + i])) return false;
  }
  return true;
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

void DrawList::Play(SDL_Renderer* renderer, size_t from, size_t to) const {
  to = std::min(to, size());
  for (size_t i = from; i < to; ++i) {
    const Op& op = ops_[i];
    SDL_RenderSetClipRect(renderer, op.clipped ? &op.clip : nullptr);
    switch (op.kind) {
      case Kind::Clear:
        SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderClear(renderer);
        break;
      case Kind::FillRect:
        SDL_SetRenderDrawBlendMode(renderer, op.blend);
        SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderFillRectF(renderer, &op.dst);
        break;
      case Kind::Copy:
      case Kind::CopyEx:
      case Kind::Geometry:
        if (op.texture) {
          SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
          SDL_SetTextureAlphaMod(op.texture, op.color.a);
          SDL_SetTextureScaleMode(op.texture, op.scale);
        }
        if (op.kind == Kind::Copy) {
          SDL_RenderCopyF(renderer, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst);
        } else if (op.kind == Kind::CopyEx) {
          SDL_RenderCopyExF(renderer, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst, op.angle,
                            &op.center, op.flip);
        } else {
          SDL_RenderGeometry(renderer, op.texture, vertices_.data() + op.firstVertex,
                             static_cast<int>(op.vertexCount), nullptr, 0);
        }
        break;
    }
  }
}

}  // namespace render

