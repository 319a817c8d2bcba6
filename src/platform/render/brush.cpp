/*
 * Records rects, strings and overlays in the shared draw list, so they are rendered only when that
 * list is played. Strings come from the text cache as textures, which are then aligned and
 * stretched here. Overlays queued through Later wait for DrawOverlays, which has to run after the
 * widgets to lie over them.
 */
#include "platform/render/brush.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text.h"

namespace render {

void Brush::FillRect(const ui::Rect& r, const ui::Color& c, float alpha) {
  SDL_Color color = ToSdl(c, alpha);
  if (color.a == 0 || r.width <= 0 || r.height <= 0) return;
  SDL_FRect d = ToSdl(r);
  list.SetDrawColor(color.r, color.g, color.b, color.a);
  list.FillRectF(d);
}

void Brush::DrawString(const std::string& text, float fontSize, bool bold,
                       const ui::Color& textColor, int column, bool middle, const ui::Rect& dst,
                       ui::Vec2 scale, float alpha, const engine::GameObject& who,
                       const StringExtras& extras) {
  if (text.empty()) return;
  // Wrapping costs more than the text's length: a label set longer at run time shows its
  // start, cut between characters.
  if (text.size() > ui::Text::kMaxLength) {
    // UTF-8 continuation bytes have the form 10xxxxxx. While the byte at the cut is one, the cut
    // moves back to the start of that character, which is then left out whole.
    size_t end = ui::Text::kMaxLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    DrawString(text.substr(0, end), fontSize, bold, textColor, column, middle, dst, scale, alpha,
               who, extras);
    return;
  }
  SDL_Color color = ToSdl(textColor, alpha);
  if (color.a == 0) return;
  // The wrap width below is divided by scale.x.
  if (scale.x <= 0 || scale.y <= 0) return;
  // Rasterised at the unscaled size and stretched: a zooming label keeps one cached texture.
  int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * view.scale())));
  // A thin outline that would round to 0 still gets one pixel.
  int outline = extras.outlineWidth > 0
                    ? std::max(1, static_cast<int>(std::lround(extras.outlineWidth * view.scale())))
                    : 0;
  // Nothing wraps in a million pixels, and lround cannot hold what a tiny scale makes of a box.
  float wrapWidth = std::min(dst.width / scale.x, 1e6f);
  // The outline takes room on both sides: a box 200 wide at scale 2 with an outline of 3 wraps at
  // 100 - 6 = 94.
  int wrap =
      extras.oneLine ? 0 : std::max(0, static_cast<int>(std::lround(wrapWidth)) - 2 * outline);
  TextCache::Entry* t = texts.Get(text, pixelSize, bold, wrap, column, who);
  if (!t) return;
  float w = t->width * scale.x, h = t->height * scale.y;
  // For a box at 10, 100 wide, and text 40 wide, x is 10, 40 or 70.
  float x = column == 0 ? dst.x : column == 1 ? dst.x + (dst.width - w) / 2 : dst.x + dst.width - w;
  float y = middle ? dst.y + (dst.height - h) / 2 : dst.y;
  // Text against an edge moves inwards by the outline's width, so the outline stays in the box;
  // centred text has it equally on both sides.
  if (column == 0) x += outline * scale.x;
  if (column == 2) x -= outline * scale.x;
  if (!middle) y += outline * scale.y;
  // The outline's glyphs are the plain ones grown by `outline` on every side, drawn first.
  if (TextCache::Entry* o =
          outline ? texts.Get(text, pixelSize, bold, wrap, column, who, outline) : nullptr) {
    SDL_Color oc = ToSdl(extras.outlineColor, alpha);
    SDL_FRect od{x - outline * scale.x, y - outline * scale.y, o->width * scale.x,
                 o->height * scale.y};
    // The mods must be set before Copy, which records their current values in its op. The same
    // cached texture can so be drawn again in another colour.
    list.SetTextureColorMod(o->texture.get(), oc.r, oc.g, oc.b);
    list.SetTextureAlphaMod(o->texture.get(), oc.a);
    list.Copy(o->texture.get(), nullptr, od);
  }
  SDL_FRect d{x, y, w, h};
  list.SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  list.SetTextureAlphaMod(t->texture.get(), color.a);
  list.Copy(t->texture.get(), nullptr, d);
}

SDL_Texture* Brush::Dot() {
  if (dot_) return dot_.get();
  constexpr int kSize = 64;
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return nullptr;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres are mapped to -1..1: column 0 gives -0.984 and column 63 gives 0.984, so the
      // disc is symmetric.
      float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // Solid core, soft rim.
      float a = std::clamp((1 - d) / 0.5f, 0.0f, 1.0f);
      // Rows are found by the surface's pitch, which may be more than kSize * 4 bytes.
      uint8_t* px = pixels + static_cast<ptrdiff_t>(y) * surface->pitch + x * 4;
      px[0] = px[1] = px[2] = 255;
      // Smoothstep flattens the ramp at both ends: at distance 0.75 `a` is 0.5 and alpha 128, at
      // 0.875 `a` is 0.25 and alpha 40.
      px[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
    }
  }
  dot_.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (dot_) SDL_SetTextureBlendMode(dot_.get(), SDL_BLENDMODE_BLEND);
  return dot_.get();
}

void Brush::DrawOverlays() {
  // Overlays get the whole canvas, not the narrower clip the last widget may have left.
  list.SetClipRect(&canvasClip);
  // An overlay must not call Later itself, as that would grow the vector being walked.
  for (auto& draw : overlays_) draw(*this);
  overlays_.clear();
}

void Brush::DropUnused() {
  // The sprite cache is left alone: the brush only refers to it, but owns these two.
  pictures.DropExpired();
  texts.DropUnused();
}

}  // namespace render
