#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/png/png_encoder.h"
#include "platform/render/draw_list.h"
#include "platform/render/layer_cache.h"
#include "platform/render/sprite_decode_queue.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mask.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrolling_title.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace render {

namespace {

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(const ui::Color& c, float alpha) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

SDL_FRect ToSdl(const ui::Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

// The biggest rect of the sprite's aspect centred in r.
ui::Rect Fit(const ui::Rect& r, int w, int h) {
  if (w <= 0 || h <= 0 || r.width <= 0 || r.height <= 0) return r;
  float s = std::min(r.width / w, r.height / h);
  float fw = w * s, fh = h * s;
  return {r.x + (r.width - fw) / 2, r.y + (r.height - fh) / 2, fw, fh};
}

// The window pixels an image's sprite covers with its animated scale left out, so a sprite
// growing in or shrinking away is not decoded again on every frame of it.
ui::Vec2 RestingSize(const ui::Image& image, const ui::RectTransform& rt,
                     const ui::CanvasView& view) {
  ui::Rect r = rt.CanvasRect();
  ui::Vec2 scale = rt.EffectiveScale();
  float sx = std::abs(scale.x), sy = std::abs(scale.y);
  ui::Rect rest{0, 0, (sx > 1e-3f ? r.width / sx : r.width) * view.scale(),
                (sy > 1e-3f ? r.height / sy : r.height) * view.scale()};
  if (image.preserveAspect) rest = Fit(rest, image.sprite->width, image.sprite->height);
  return {rest.width, rest.height};
}

// The size to decode an image's sprite at: its resting size in whole window pixels, at most
// the sprite's own.
std::pair<int, int> DecodeSize(const ui::Image& image, const ui::RectTransform& rt,
                               const ui::CanvasView& view) {
  ui::Vec2 size = RestingSize(image, rt, view);
  // Clamped as floats: an absurd layout's size lies past an int's range.
  auto whole = [](float v, int most) {
    return static_cast<int>(std::ceil(std::clamp(v - 0.01f, 1.0f, static_cast<float>(most))));
  };
  return {whole(size.x, image.sprite->width), whole(size.y, image.sprite->height)};
}

// Clockwise from the top (y down), the fan's rim on the rect's edge, corners included so the
// covered area is exact rather than a polygon cutting them.
std::vector<SDL_Vertex> RadialFan(const ui::Rect& r, float amount, SDL_Color color) {
  const float twoPi = 2 * std::numbers::pi_v<float>;
  float end = std::clamp(amount, 0.0f, 1.0f) * twoPi;
  float hw = r.width / 2, hh = r.height / 2;
  ui::Vec2 c = r.Center();
  float corner = std::atan2(hw, hh);
  std::vector<float> angles{0};
  for (float a : {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                  twoPi - corner}) {
    if (a < end) angles.push_back(a);
  }
  angles.push_back(end);
  auto rim = [&](float a) {
    float dx = std::sin(a), dy = -std::cos(a);
    float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f,
                       std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
    return ui::Vec2{c.x + dx * t, c.y + dy * t};
  };
  auto vertex = [&](ui::Vec2 p) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = color;
    v.tex_coord = {(p.x - r.x) / r.width, (p.y - r.y) / r.height};
    return v;
  };
  std::vector<SDL_Vertex> triangles;
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    if (angles[i + 1] <= angles[i]) continue;
    triangles.push_back(vertex(c));
    triangles.push_back(vertex(rim(angles[i])));
    triangles.push_back(vertex(rim(angles[i + 1])));
  }
  return triangles;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

void Renderer::TextureDeleter::operator()(SDL_Texture* t) const {
  SDL_DestroyTexture(t);
  DrawList::NoteTextureDestroyed();
}

Renderer::Renderer(SDL_Renderer* target, bool keepsPixels)
    : renderer_(target), keepsPixels_(keepsPixels), list_(std::make_unique<DrawList>()) {}

Renderer::Renderer(OffscreenTag) : list_(std::make_unique<DrawList>()) {}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error)
      *error =
          "offscreen renderer: bad size " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = std::string("offscreen renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    if (error) *error = std::string("offscreen renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto r = std::make_unique<Renderer>(OffscreenTag{});
  r->renderer_ = renderer;
  r->surface_ = surface;
  r->ownsRenderer_ = true;
  return r;
}

Renderer::~Renderer() {
  decodes_.reset();  // its workers stop before anything they hand over goes
  // Textures and fonts before the renderer and TTF they belong to.
  layers_.reset();
  sprites_.clear();
  pictures_.clear();
  texts_.clear();
  dot_.reset();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
  if (ownsRenderer_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
}

ui::CanvasView Renderer::View() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return ui::CanvasView(static_cast<float>(w), static_cast<float>(h));
}

bool Renderer::Draw(const engine::World& world) {
  ui::CanvasView view = View();
  UploadDecoded();
  bool newScene = SceneChanged(world);
  if (decodeInBackground_ && drawnOnce_ && (newScene || holding_)) {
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
  waitThisFrame_ = newScene || !decodeInBackground_;
  if (waitThisFrame_) DecodeShown(world, view);
  drawnOnce_ = true;
  list_->Reset();
  list_->SetDrawBlendMode(SDL_BLENDMODE_NONE);
  SDL_Color bg = ToSdl(background, 1);
  list_->SetDrawColor(bg.r, bg.g, bg.b, bg.a);
  list_->Clear();

  // The bars are whatever the clip keeps outside the canvas: overflowing widgets end at them.
  ui::Rect area = view.CanvasArea();
  SDL_Rect clip{static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(area.y)),
                static_cast<int>(std::ceil(area.width)), static_cast<int>(std::ceil(area.height))};
  SDL_Color cc = ToSdl(canvasColor, 1);
  list_->SetDrawColor(cc.r, cc.g, cc.b, cc.a);
  list_->FillRect(clip);
  list_->SetClipRect(&clip);
  list_->SetDrawBlendMode(SDL_BLENDMODE_BLEND);

  std::vector<std::pair<const ui::Dropdown*, const ui::RectTransform*>> openLists;
  ui::ForEachInDrawOrder(world, [&](engine::GameObject& o) {
    const auto* rt = o.GetComponent<ui::RectTransform>();
    // Masks above the object narrow the canvas clip for what it draws.
    SDL_Rect objectClip = clip;
    if (auto masked = ui::ClipRectOf(o)) {
      ui::Rect r = ui::Intersect(view.ToWindow(*masked), area);
      SDL_Rect m{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                 static_cast<int>(std::ceil(r.x + r.width) - std::floor(r.x)),
                 static_cast<int>(std::ceil(r.y + r.height) - std::floor(r.y))};
      if (!SDL_IntersectRect(&clip, &m, &objectClip)) return;
    }
    list_->SetClipRect(&objectClip);
    for (auto& c : o.components()) {
      if (!c->IsAlive()) continue;
      if (auto* image = dynamic_cast<const ui::Image*>(c.get()); image && rt) {
        if (ui::DrawsOwnImage(o)) DrawImage(*image, *rt, view);
      } else if (auto* raw = dynamic_cast<const ui::RawImage*>(c.get()); raw && rt) {
        DrawRawImage(*raw, *rt, view);
      } else if (auto* text = dynamic_cast<const ui::Text*>(c.get()); text && rt) {
        DrawText(*text, *rt, view);
      } else if (auto* title = dynamic_cast<const ui::ScrollingTitle*>(c.get()); title && rt) {
        DrawScrollingTitle(*title, *rt, view, objectClip);
      } else if (auto* fx = dynamic_cast<const ui::ParticleEffect*>(c.get())) {
        DrawParticles(*fx, rt, view);
      } else if (auto* slider = dynamic_cast<const ui::Slider*>(c.get()); slider && rt) {
        DrawSlider(*slider, *rt, view);
      } else if (auto* field = dynamic_cast<const ui::InputField*>(c.get()); field && rt) {
        DrawInputField(*field, *rt, view);
      } else if (auto* dropdown = dynamic_cast<const ui::Dropdown*>(c.get()); dropdown && rt) {
        DrawDropdown(*dropdown, *rt, view);
        if (dropdown->isOpen()) openLists.emplace_back(dropdown, rt);
      }
    }
  });
  list_->SetClipRect(&clip);
  for (auto& [dropdown, rt] : openLists) DrawDropdownList(*dropdown, *rt, view);
  list_->SetClipRect(nullptr);
  if (!layers_) layers_ = std::make_unique<LayerCache>(OutputFormat(), keepsPixels_);
  layers_->enabled = cacheLayers;
  bool drawn = layers_->Compose(renderer_, *list_);
  DropUnused();
  return drawn;
}

size_t Renderer::cachedSteps() const {
  return layers_ ? layers_->layerOps() : 0;
}

long Renderer::lastDrawnPixels() const {
  if (!layers_) return 0;
  const SDL_Rect& r = layers_->lastDrawn();
  return static_cast<long>(r.w) * r.h;
}

void Renderer::Invalidate() {
  if (layers_) layers_->Invalidate();
  mustDraw_ = true;
}

uint32_t Renderer::OutputFormat() const {
  if (surface_) return surface_->format->format;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
  return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32{SDL_PIXELFORMAT_ARGB8888} : format;
}

void Renderer::DrawImage(const ui::Image& image, const ui::RectTransform& rt,
                         const ui::CanvasView& view) {
  float alpha = rt.EffectiveAlpha();
  SDL_Color color = ToSdl(image.color, alpha);
  if (color.a == 0) return;
  ui::Rect dst = view.ToWindow(rt.CanvasRect());
  if (dst.width <= 0 || dst.height <= 0) return;
  const SpriteTexture* entry = nullptr;
  if (image.sprite && image.sprite->width > 0 && image.sprite->height > 0) {
    auto [w, h] = DecodeSize(image, rt, view);
    entry = SpriteTextureOf(image.sprite, w, h);
  }
  SDL_Texture* texture = entry ? entry->texture.get() : nullptr;
  if (image.sprite && !texture) return;  // a broken sprite shows nothing rather than a block
  if (texture && image.preserveAspect) dst = Fit(dst, image.sprite->width, image.sprite->height);
  if (dst.width <= 0 || dst.height <= 0) return;
  float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (image.fillMethod != ui::FillMethod::None && fill <= 0) return;

  if (image.fillMethod == ui::FillMethod::Radial360 && fill < 1) {
    auto fan = RadialFan(dst, fill, color);
    if (texture) {
      list_->SetTextureColorMod(texture, 255, 255, 255);
      list_->SetTextureAlphaMod(texture, 255);
    }
    list_->Geometry(texture, fan.data(), static_cast<int>(fan.size()));
    return;
  }

  // Source and destination cut by the same fraction, so a filling bar does not squash.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (image.fillMethod == ui::FillMethod::Horizontal) {
    dst.width *= fill;
    u1 = fill;
  } else if (image.fillMethod == ui::FillMethod::Vertical) {
    dst.y += dst.height * (1 - fill);
    dst.height *= fill;
    v0 = 1 - fill;
  }
  SDL_FRect d = ToSdl(dst);
  if (!texture) {
    list_->SetDrawColor(color.r, color.g, color.b, color.a);
    list_->FillRectF(d);
    return;
  }
  int tw = entry->width, th = entry->height;
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
               std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
  list_->SetTextureColorMod(texture, color.r, color.g, color.b);
  list_->SetTextureAlphaMod(texture, color.a);
  if (float z = rt.localEulerAngles.z; z != 0) {
    // Turned about the rect's pivot, counter-clockwise on screen for a positive z, as raw
    // images are.
    SDL_FPoint pivot{rt.pivot.x * dst.width, rt.pivot.y * dst.height};
    list_->CopyEx(texture, &src, d, -z, pivot, SDL_FLIP_NONE);
    return;
  }
  list_->Copy(texture, &src, d);
}

void Renderer::DrawRawImage(const ui::RawImage& image, const ui::RectTransform& rt,
                            const ui::CanvasView& view) {
  if (!image.texture) return;
  SDL_Color color = ToSdl(image.color, rt.EffectiveAlpha());
  if (color.a == 0) return;
  SDL_Texture* texture = PictureTextureOf(*image.texture);
  if (!texture) return;
  ui::Rect dst = view.ToWindow(rt.CanvasRect());
  if (dst.width <= 0 || dst.height <= 0) return;
  ui::Vec2 scale = rt.EffectiveScale();
  bool mirrorX = scale.x < 0, mirrorY = scale.y < 0;
  // The pixels are uploaded bottom row first, so SDL's row of a texture v is v * height, and
  // the picture stands upright only when SDL flips it.
  const ui::Rect& uv = image.uvRect;
  float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
  bool flipX = mirrorX, flipY = !mirrorY;
  if (u1 < u0) {
    std::swap(u0, u1);
    flipX = !flipX;
  }
  if (v1 < v0) {
    std::swap(v0, v1);
    flipY = !flipY;
  }
  int tw = image.texture->width(), th = image.texture->height();
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
               std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
  SDL_FRect d = ToSdl(dst);
  SDL_FPoint pivot{(mirrorX ? 1 - rt.pivot.x : rt.pivot.x) * dst.width,
                   (mirrorY ? 1 - rt.pivot.y : rt.pivot.y) * dst.height};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  list_->SetTextureColorMod(texture, color.r, color.g, color.b);
  list_->SetTextureAlphaMod(texture, color.a);
  // A positive z turns counter-clockwise on screen; SDL's angle runs clockwise.
  list_->CopyEx(texture, &src, d, -rt.localEulerAngles.z, pivot,
                static_cast<SDL_RendererFlip>(flip), image.texture->version());
}

SDL_Texture* Renderer::PictureTextureOf(const ui::Texture& source) {
  const uint8_t* pixels = source.PixelData();
  int w = source.width(), h = source.height();
  if (!pixels || w <= 0 || h <= 0) return nullptr;
  auto it = pictures_.find(&source);
  if (it != pictures_.end() && it->second.life.lock() != source.Life()) {
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it != pictures_.end() && (it->second.width != w || it->second.height != h)) {
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    PictureTexture entry;
    entry.life = source.Life();
    entry.width = w;
    entry.height = h;
    entry.version = source.version() - 1;  // uploaded below
    entry.texture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    it = pictures_.emplace(&source, std::move(entry)).first;
  }
  PictureTexture& entry = it->second;
  SDL_SetTextureScaleMode(entry.texture.get(), source.filterMode == ui::FilterMode::Point
                                                   ? SDL_ScaleModeNearest
                                                   : SDL_ScaleModeLinear);
  if (entry.version != source.version()) {
    SDL_UpdateTexture(entry.texture.get(), nullptr, pixels, w * 4);
    entry.version = source.version();
  }
  return entry.texture.get();
}

void Renderer::DrawText(const ui::Text& text, const ui::RectTransform& rt,
                        const ui::CanvasView& view) {
  int column = static_cast<int>(text.alignment) % 3;  // 0 left, 1 centre, 2 right
  bool middle = static_cast<int>(text.alignment) >= 3;
  ui::Rect box = view.ToWindow(rt.CanvasRect());
  ui::Vec2 scale = rt.EffectiveScale();
  StringExtras extras{text.outlineWidth, text.outlineColor, false};
  float size = text.fontSize;
  if (text.maxSize > 0) {
    std::optional<float> fit = FittingSize(text, box, scale, view);
    extras.oneLine = fit.has_value();
    size = fit.value_or(std::max(1.0f, std::min(text.minSize, text.maxSize)));
  }
  DrawString(text.text, size, text.bold, text.color, column, middle, box, scale,
             rt.EffectiveAlpha(), text.gameObject(), view, extras);
}

std::optional<float> Renderer::FittingSize(const ui::Text& text, const ui::Rect& box,
                                           ui::Vec2 scale, const ui::CanvasView& view) {
  if (text.text.empty() || scale.x <= 0 || scale.y <= 0) return text.maxSize;
  float width = box.width / scale.x, height = box.height / scale.y;
  std::string key = text.text + '\x1f' + std::to_string(width) + "x" + std::to_string(height) +
                    (text.bold ? "b" : "r") + std::to_string(text.minSize) + "-" +
                    std::to_string(text.maxSize) + "o" + std::to_string(text.outlineWidth) + "@" +
                    std::to_string(view.scale());
  if (auto it = fits_.find(key); it != fits_.end()) return it->second;
  auto fits = [&](float size) {
    int pixels = std::max(1, static_cast<int>(std::lround(size * view.scale())));
    TTF_Font* font = Font(pixels, text.bold);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.text.c_str(), &w, &h) != 0) return true;
    float outline = 2 * text.outlineWidth * view.scale();
    return w + outline <= width && TTF_FontHeight(font) + outline <= height + 0.5f;
  };
  // Whole canvas units, largest first: a binary search over the sizes that may fit.
  int low = static_cast<int>(std::ceil(std::max(1.0f, text.minSize)));
  int high = static_cast<int>(std::floor(text.maxSize));
  std::optional<float> answer;
  if (low <= high && fits(static_cast<float>(low))) {
    while (low < high) {
      int mid = (low + high + 1) / 2;
      if (fits(static_cast<float>(mid)))
        low = mid;
      else
        high = mid - 1;
    }
    answer = static_cast<float>(low);
  }
  if (fits_.size() > 512) fits_.clear();  // texts that change every second (the clock) pass
  fits_[key] = answer;
  return answer;
}

Renderer::TextTexture* Renderer::TextureFor(const std::string& text, int pixelSize, bool bold,
                                            int wrap, int column, const engine::GameObject& who,
                                            int outline) {
  std::string key = text + '\x1f' + std::to_string(pixelSize) + (bold ? "b" : "r") +
                    std::to_string(wrap) + std::to_string(column) + "o" + std::to_string(outline);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    TTF_SetFontOutline(font, outline);
    Surface surface(TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap)));
    TTF_SetFontOutline(font, 0);
    if (!surface) {
      fontError_ = "cannot draw text of " + who.Path() + ": " + TTF_GetError();
      return nullptr;
    }
    TextTexture entry;
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    entry.width = surface->w;
    entry.height = surface->h;
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    it = texts_.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.used = true;
  return &it->second;
}

void Renderer::DrawString(const std::string& text, float fontSize, bool bold,
                          const ui::Color& textColor, int column, bool middle, const ui::Rect& dst,
                          ui::Vec2 scale, float alpha, const engine::GameObject& who,
                          const ui::CanvasView& view, const StringExtras& extras) {
  if (text.empty()) return;
  // Wrapping costs more than the text's length: a label set longer at run time shows its
  // start, cut between characters.
  if (text.size() > ui::Text::kMaxLength) {
    size_t end = ui::Text::kMaxLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    DrawString(text.substr(0, end), fontSize, bold, textColor, column, middle, dst, scale, alpha,
               who, view, extras);
    return;
  }
  SDL_Color color = ToSdl(textColor, alpha);
  if (color.a == 0) return;
  if (scale.x <= 0 || scale.y <= 0) return;
  // Rasterised at the unscaled size and stretched: a zooming label keeps one cached texture.
  int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * view.scale())));
  int outline = extras.outlineWidth > 0
                    ? std::max(1, static_cast<int>(std::lround(extras.outlineWidth * view.scale())))
                    : 0;
  // Nothing wraps in a million pixels, and lround cannot hold what a tiny scale makes of a box.
  float wrapWidth = std::min(dst.width / scale.x, 1e6f);
  int wrap =
      extras.oneLine ? 0 : std::max(0, static_cast<int>(std::lround(wrapWidth)) - 2 * outline);
  TextTexture* t = TextureFor(text, pixelSize, bold, wrap, column, who);
  if (!t) return;
  float w = t->width * scale.x, h = t->height * scale.y;
  float x = column == 0 ? dst.x : column == 1 ? dst.x + (dst.width - w) / 2 : dst.x + dst.width - w;
  float y = middle ? dst.y + (dst.height - h) / 2 : dst.y;
  if (column == 0) x += outline * scale.x;
  if (column == 2) x -= outline * scale.x;
  if (!middle) y += outline * scale.y;
  // The outline's glyphs are the plain ones grown by `outline` on every side, drawn first.
  if (TextTexture* o =
          outline ? TextureFor(text, pixelSize, bold, wrap, column, who, outline) : nullptr) {
    SDL_Color oc = ToSdl(extras.outlineColor, alpha);
    SDL_FRect od{x - outline * scale.x, y - outline * scale.y, o->width * scale.x,
                 o->height * scale.y};
    list_->SetTextureColorMod(o->texture.get(), oc.r, oc.g, oc.b);
    list_->SetTextureAlphaMod(o->texture.get(), oc.a);
    list_->Copy(o->texture.get(), nullptr, od);
  }
  SDL_FRect d{x, y, w, h};
  list_->SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  list_->SetTextureAlphaMod(t->texture.get(), color.a);
  list_->Copy(t->texture.get(), nullptr, d);
}

void Renderer::DrawScrollingTitle(const ui::ScrollingTitle& title, const ui::RectTransform& rt,
                                  const ui::CanvasView& view, const SDL_Rect& clip) {
  if (title.text.empty()) return;
  SDL_Color color = ToSdl(title.color, rt.EffectiveAlpha());
  ui::Vec2 scale = rt.EffectiveScale();
  if (color.a == 0 || scale.x <= 0 || scale.y <= 0) return;
  ui::Rect box = view.ToWindow(rt.CanvasRect());
  int pixelSize = std::max(1, static_cast<int>(std::lround(title.fontSize * view.scale())));
  TextTexture* t = TextureFor(title.text, pixelSize, title.bold, 0, 0, title.gameObject());
  if (!t) return;
  // Its own box cuts the line, within whatever masks above it allow.
  SDL_Rect own{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
               static_cast<int>(std::ceil(box.width)), static_cast<int>(std::ceil(box.height))};
  SDL_Rect cut;
  if (!SDL_IntersectRect(&clip, &own, &cut)) return;
  list_->SetClipRect(&cut);
  float w = t->width * scale.x, h = t->height * scale.y;
  float units = view.scale() * scale.x;  // window pixels per canvas unit along the line
  float offset = title.Offset(w / units, box.width / units) * units;
  float period = w + std::max(0.0f, title.gap) * units;
  list_->SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  list_->SetTextureAlphaMod(t->texture.get(), color.a);
  // Fits: drawn once, centred; else as many copies, a period apart, as cover the box.
  float start = box.x - offset, end = box.x + box.width;
  int copies = start >= end     ? 0
               : w <= box.width ? 1
                                : static_cast<int>(std::ceil((end - start) / period));
  for (int i = 0; i < copies; ++i) {
    SDL_FRect d{start + static_cast<float>(i) * period, box.y + (box.height - h) / 2, w, h};
    list_->Copy(t->texture.get(), nullptr, d);
  }
  list_->SetClipRect(&clip);
}

void Renderer::FillRect(const ui::Rect& r, const ui::Color& c, float alpha) {
  SDL_Color color = ToSdl(c, alpha);
  if (color.a == 0 || r.width <= 0 || r.height <= 0) return;
  SDL_FRect d = ToSdl(r);
  list_->SetDrawColor(color.r, color.g, color.b, color.a);
  list_->FillRectF(d);
}

void Renderer::DrawSlider(const ui::Slider& slider, const ui::RectTransform& rt,
                          const ui::CanvasView& view) {
  float alpha = rt.EffectiveAlpha();
  ui::Rect r = view.ToWindow(rt.CanvasRect());
  if (r.width <= 0 || r.height <= 0) return;
  // A track a third of the height, the handle a circle as tall as the widget.
  float trackHeight = r.height / 3;
  ui::Rect track{r.x, r.y + (r.height - trackHeight) / 2, r.width, trackHeight};
  FillRect(track, slider.trackColor, alpha);
  float at = r.x + r.width * slider.NormalizedValue();
  FillRect({track.x, track.y, at - track.x, track.height}, slider.fillColor, alpha);
  SDL_Texture* dot = Dot();
  if (!dot) return;
  float size = r.height * ui::Slider::kHandleDiameter;
  auto circle = [&](float d, const ui::Color& c) {
    SDL_Color color = ToSdl(c, alpha);
    SDL_FRect box{at - d / 2, r.y + (r.height - d) / 2, d, d};
    list_->SetTextureColorMod(dot, color.r, color.g, color.b);
    list_->SetTextureAlphaMod(dot, color.a);
    list_->Copy(dot, nullptr, box);
  };
  circle(size, slider.fillColor);  // a coloured rim keeps a white handle visible
  circle(size * 0.85f / ui::Slider::kHandleDiameter, slider.handleColor);
}

void Renderer::DrawInputField(const ui::InputField& field, const ui::RectTransform& rt,
                              const ui::CanvasView& view) {
  float alpha = rt.EffectiveAlpha();
  ui::Rect r = view.ToWindow(rt.CanvasRect());
  if (r.width <= 0 || r.height <= 0) return;
  float border = std::max(1.0f, 4 * view.scale());
  FillRect(r, field.focused() ? field.focusColor : ui::Color{0.8f, 0.82f, 0.88f, 1}, alpha);
  FillRect({r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border},
           field.backgroundColor, alpha);
  float pad = 24 * view.scale();
  ui::Vec2 scale = rt.EffectiveScale();
  ui::Rect inner{r.x + pad, r.y, r.width - 2 * pad, r.height};
  std::string shown = field.DisplayText();
  if (shown.empty() && !field.focused()) {
    DrawString(field.placeholder, field.fontSize, false, field.placeholderColor, 0, true, inner,
               scale, alpha, field.gameObject(), view, {0, {}, true});
    return;
  }
  // While typing, the count against the limit sits at the right end, warning when full: the
  // field takes no more, and says so.
  if (field.focused() && field.characterLimit > 0) {
    size_t count = ui::InputField::CharacterCount(field.text());
    bool full = count >= static_cast<size_t>(field.characterLimit);
    std::string counter = std::to_string(count) + "/" + std::to_string(field.characterLimit);
    float counterSize = field.fontSize * 0.6f;
    DrawString(counter, counterSize, full,
               full ? ui::Color{0.85f, 0.3f, 0.15f, 1} : field.placeholderColor, 2, true, inner,
               scale, alpha, field.gameObject(), view, {0, {}, true});
    int counterPixels = std::max(1, static_cast<int>(std::lround(counterSize * view.scale())));
    if (TextTexture* c = TextureFor(counter, counterPixels, full, 0, 2, field.gameObject())) {
      int reserved = c->width + counterPixels / 2;  // whole pixels
      inner.width -= reserved * scale.x;
    }
  }
  if (field.focused()) shown += "|";  // the caret sits after the last character typed
  // One line: a text longer than the box scrolls so its end (where typing goes on) shows.
  int pixelSize = std::max(1, static_cast<int>(std::lround(field.fontSize * view.scale())));
  TextTexture* t = TextureFor(shown, pixelSize, false, 0, 0, field.gameObject());
  if (!t || inner.width <= 0) return;
  float w = t->width * scale.x, h = t->height * scale.y;
  float x = w > inner.width && field.focused() ? inner.x + inner.width - w : inner.x;
  SDL_Rect outer;
  list_->GetClipRect(&outer);
  SDL_Rect own{static_cast<int>(std::floor(inner.x)), static_cast<int>(std::floor(r.y)),
               static_cast<int>(std::ceil(inner.width)), static_cast<int>(std::ceil(r.height))};
  SDL_Rect cut;
  if (SDL_RectEmpty(&outer))
    cut = own;
  else if (!SDL_IntersectRect(&outer, &own, &cut))
    return;
  list_->SetClipRect(&cut);
  SDL_Color color = ToSdl(field.textColor, alpha);
  SDL_FRect d{x, inner.y + (inner.height - h) / 2, w, h};
  list_->SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  list_->SetTextureAlphaMod(t->texture.get(), color.a);
  list_->Copy(t->texture.get(), nullptr, d);
  list_->SetClipRect(SDL_RectEmpty(&outer) ? nullptr : &outer);
}

void Renderer::DrawDropdown(const ui::Dropdown& dropdown, const ui::RectTransform& rt,
                            const ui::CanvasView& view) {
  float alpha = rt.EffectiveAlpha();
  ui::Rect r = view.ToWindow(rt.CanvasRect());
  if (r.width <= 0 || r.height <= 0) return;
  float border = std::max(1.0f, 4 * view.scale());
  FillRect(r, dropdown.highlightColor, alpha);
  FillRect({r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border},
           dropdown.backgroundColor, alpha);
  float pad = 24 * view.scale();
  DrawString(dropdown.CaptionText(), dropdown.fontSize, true, dropdown.textColor, 0, true,
             {r.x + pad, r.y, r.width - 2 * pad, r.height}, rt.EffectiveScale(), alpha,
             dropdown.gameObject(), view);
  DrawString(dropdown.isOpen() ? "\xE2\x96\xB2" : "\xE2\x96\xBC", dropdown.fontSize, false,
             dropdown.highlightColor, 2, true, {r.x + pad, r.y, r.width - 2 * pad, r.height},
             rt.EffectiveScale(), alpha, dropdown.gameObject(), view);
}

void Renderer::DrawDropdownList(const ui::Dropdown& dropdown, const ui::RectTransform& rt,
                                const ui::CanvasView& view) {
  float alpha = rt.EffectiveAlpha();
  float pad = 24 * view.scale();
  for (int i = 0; i < static_cast<int>(dropdown.options.size()); ++i) {
    ui::Rect row = view.ToWindow(dropdown.OptionRect(i));
    bool chosen = i == dropdown.value();
    FillRect(row, ui::Color{0.8f, 0.82f, 0.88f, 1}, alpha);
    FillRect({row.x + 2, row.y + 2, row.width - 4, row.height - 4},
             chosen ? dropdown.highlightColor : dropdown.backgroundColor, alpha);
    DrawString(dropdown.options[static_cast<size_t>(i)], dropdown.fontSize, chosen,
               chosen ? ui::Color::White : dropdown.textColor, 0, true,
               {row.x + pad, row.y, row.width - 2 * pad, row.height}, rt.EffectiveScale(), alpha,
               dropdown.gameObject(), view);
  }
}

void Renderer::DrawParticles(const ui::ParticleEffect& fx, const ui::RectTransform* rt,
                             const ui::CanvasView& view) {
  if (fx.particles().empty()) return;
  SDL_Texture* dot = Dot();
  if (!dot) return;
  ui::Vec2 centre =
      rt ? rt->CanvasRect().Center() : ui::Vec2{ui::kCanvasWidth / 2, ui::kCanvasHeight / 2};
  ui::Vec2 scale = rt ? rt->EffectiveScale() : ui::Vec2{1, 1};
  float alpha = rt ? rt->EffectiveAlpha() : 1;
  for (const ui::Particle& p : fx.particles()) {
    SDL_Color color = ToSdl(p.color, alpha);
    if (color.a == 0) continue;
    ui::Vec2 at = view.ToWindow(
        ui::Vec2{centre.x + p.position.x * scale.x, centre.y + p.position.y * scale.y});
    float size = p.size * view.scale() * std::max(scale.x, scale.y);
    SDL_FRect d{at.x - size / 2, at.y - size / 2, size, size};
    list_->SetTextureColorMod(dot, color.r, color.g, color.b);
    list_->SetTextureAlphaMod(dot, color.a);
    list_->Copy(dot, nullptr, d);
  }
}

const Renderer::SpriteTexture* Renderer::SpriteTextureOf(
    const std::shared_ptr<const ui::Sprite>& sprite, int width, int height) {
  auto it = sprites_.find(sprite.get());
  if (it != sprites_.end() && it->second.sprite.lock() != sprite) {
    sprites_.erase(it);
    it = sprites_.end();
  }
  if (sprite->width <= 0 || sprite->height <= 0) return nullptr;
  // A file sprite is decoded at the size it is drawn, and again only when it is drawn bigger.
  int w = sprite->width, h = sprite->height;
  if (sprite->decoder) {
    w = std::clamp(width, 1, sprite->width);
    h = std::clamp(height, 1, sprite->height);
    if (it != sprites_.end()) {
      if (it->second.width >= w && it->second.height >= h) return &it->second;
      w = std::max(w, it->second.width);
      h = std::max(h, it->second.height);
    }
  } else if (it != sprites_.end()) {
    return &it->second;
  }
  if (sprite->decoder && !waitThisFrame_) {
    Decodes().Ask(sprite, w, h);
    return it == sprites_.end() ? nullptr : &it->second;  // until then: smaller, or nothing
  }
  std::vector<uint8_t> decoded;
  const std::vector<uint8_t>* pixels = &sprite->pixels;
  if (sprite->decoder) {
    std::string error;
    decoded = sprite->decoder->Decode(w, h, error);
    if (decoded.empty()) {
      spriteErrors_.push_back(error);
      if (it != sprites_.end()) return &it->second;
      // Remembered without a texture, so a broken file is not read again every frame.
      SpriteTexture broken;
      broken.sprite = sprite;
      broken.width = w;
      broken.height = h;
      return &sprites_.emplace(sprite.get(), std::move(broken)).first->second;
    }
    pixels = &decoded;
  }
  if (!Upload(sprite, *pixels, w, h)) return nullptr;
  return &sprites_.at(sprite.get());
}

bool Renderer::Upload(const std::shared_ptr<const ui::Sprite>& sprite,
                      const std::vector<uint8_t>& pixels, int w, int h) {
  if (pixels.size() < static_cast<size_t>(w) * h * 4) return false;
  // The pixels go once they are uploaded: the texture is all that is kept.
  Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), w, h, 32,
                                                     w * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return false;
  SpriteTexture entry;
  entry.sprite = sprite;
  entry.width = w;
  entry.height = h;
  entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!entry.texture) return false;
  SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
  sprites_.insert_or_assign(sprite.get(), std::move(entry));
  return true;
}

bool Renderer::WaitingForSprites() const {
  return decodes_ && decodes_->Busy();
}

void Renderer::UploadDecoded() {
  if (!decodes_) return;
  for (SpriteDecodeQueue::Done& done : decodes_->Take()) {
    auto sprite = done.sprite.lock();
    if (!sprite) continue;
    auto it = sprites_.find(done.key);
    if (it != sprites_.end() && it->second.sprite.lock() != sprite) {
      sprites_.erase(it);
      it = sprites_.end();
    }
    bool bigger = it == sprites_.end() || !it->second.texture || done.width > it->second.width ||
                  done.height > it->second.height;
    if (done.pixels.empty()) {
      spriteErrors_.push_back(done.error);
      if (it == sprites_.end()) {
        SpriteTexture broken;  // not asked for again every frame
        broken.sprite = sprite;
        broken.width = done.width;
        broken.height = done.height;
        sprites_.emplace(done.key, std::move(broken));
      }
    } else if (bigger) {
      Upload(sprite, done.pixels, done.width, done.height);
    }
  }
}

SpriteDecodeQueue& Renderer::Decodes() {
  if (!decodes_) {
    unsigned cores = std::thread::hardware_concurrency();
    decodes_ = std::make_unique<SpriteDecodeQueue>(static_cast<int>(std::clamp(cores, 1u, 4u)));
  }
  return *decodes_;
}

std::vector<Renderer::WantedSprite> Renderer::ShownNotDecoded(const engine::World& world,
                                                              const ui::CanvasView& view) const {
  std::vector<WantedSprite> wanted;
  ui::ForEachInDrawOrder(world, [&](engine::GameObject& o) {
    const auto* image = o.GetComponent<ui::Image>();
    const auto* rt = o.GetComponent<ui::RectTransform>();
    if (!image || !rt || !image->sprite || !image->sprite->decoder) return;
    if (image->sprite->width <= 0 || image->sprite->height <= 0) return;
    auto size = DecodeSize(*image, *rt, view);
    auto it = sprites_.find(image->sprite.get());
    if (it == sprites_.end() || it->second.sprite.lock() != image->sprite ||
        it->second.width < size.first || it->second.height < size.second) {
      wanted.push_back({image, size});
    }
  });
  return wanted;
}

void Renderer::DecodeShown(const engine::World& world, const ui::CanvasView& view) {
  std::vector<WantedSprite> wanted = ShownNotDecoded(world, view);
  // One picture is decoded where it is drawn: the workers are worth starting for more.
  if (wanted.size() < 2) return;
  for (const WantedSprite& w : wanted) Decodes().Ask(w.image->sprite, w.size.first, w.size.second);
  decodes_->WaitUntilDecoded();
  UploadDecoded();
}

bool Renderer::AskShown(const engine::World& world, const ui::CanvasView& view) {
  std::vector<WantedSprite> wanted = ShownNotDecoded(world, view);
  for (const WantedSprite& w : wanted) Decodes().Ask(w.image->sprite, w.size.first, w.size.second);
  return !wanted.empty();
}

bool Renderer::SceneChanged(const engine::World& world) {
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

TTF_Font* Renderer::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      fontError_ = std::string("cannot start the font engine: ") + TTF_GetError();
      return nullptr;
    }
    ttfStarted_ = true;
  }
  const std::string& path = bold ? boldFont : regularFont;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    fontError_ = "cannot open font " + path + ": " + TTF_GetError();
    return nullptr;
  }
  fonts_[key] = font;
  return font;
}

SDL_Texture* Renderer::Dot() {
  if (dot_) return dot_.get();
  constexpr int kSize = 64;
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return nullptr;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // Solid core, soft rim.
      float a = std::clamp((1 - d) / 0.5f, 0.0f, 1.0f);
      uint8_t* px = pixels + static_cast<ptrdiff_t>(y) * surface->pitch + x * 4;
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
    }
  }
  dot_.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (dot_) SDL_SetTextureBlendMode(dot_.get(), SDL_BLENDMODE_BLEND);
  return dot_.get();
}

void Renderer::DropUnused() {
  // Texts not drawn this frame go, or a ticking clock would pile up textures. Sprite textures
  // stay while their sprite lives: hidden panels come back without a new upload.
  std::erase_if(sprites_, [](auto& e) { return e.second.sprite.expired(); });
  std::erase_if(pictures_, [](auto& e) { return e.second.life.expired(); });
  std::erase_if(texts_, [](auto& e) { return !e.second.used; });
  for (auto& [k, e] : texts_) e.used = false;
}

bool Renderer::SavePng(const std::string& path, std::string* error) const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    if (error) *error = std::string("cannot save ") + path + ": " + SDL_GetError();
    return false;
  }
  Surface shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!shot || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                    shot->pitch) != 0) {
    if (error) *error = std::string("cannot read pixels for ") + path + ": " + SDL_GetError();
    return false;
  }
  std::string why;
  png::Picture picture{
      .width = w,
      .height = h,
      .pixels = {static_cast<const uint8_t*>(shot->pixels), static_cast<size_t>(shot->pitch) * h},
      .stride = static_cast<size_t>(shot->pitch)};
  // Drawn pictures: flat colours compress best unfiltered.
  if (!png::Save(path, picture, why, png::Filtering::None)) {
    if (error) *error = "cannot save " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace render
