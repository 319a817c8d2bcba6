/*
 * Turns a world into a recorded list of drawing steps and has the layer cache play what changed
 * into the output. Draw first asks the decode scheduler whether the frame may go ahead, then
 * records background, canvas, each object's components and the overlays through one shared brush,
 * and composes the list last. The sprite cache, brush and list live across frames, so Draw resets
 * or trims them each time it runs through.
 */
#include "platform/render/renderer.h"

#include <SDL.h>

#include <cmath>
#include <string_view>

#include "platform/render/brush.h"
#include "platform/render/decode_scheduler.h"
#include "platform/render/draw_list.h"
#include "platform/render/layer_cache.h"
#include "platform/render/painter_registry.h"
#include "platform/render/screenshot.h"
#include "platform/render/sdl_objects.h"
#include "platform/render/sprite_cache.h"
#include "platform/render/widget_painters.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"

namespace render {

Renderer::Renderer(SDL_Renderer* target, bool keepsPixels)
    : renderer_(target), keepsPixels_(keepsPixels), list_(std::make_unique<DrawList>()) {
  MakeParts();
}

Renderer::Renderer(OffscreenTag) : list_(std::make_unique<DrawList>()) {}

// The order matters: decodes_ and brush_ take references to the sprites, and OutputFormat reads
// surface_ and renderer_, so both must be set before this runs.
void Renderer::MakeParts() {
  sprites_ = std::make_unique<SpriteCache>(renderer_);
  decodes_ = std::make_unique<DecodeScheduler>(*sprites_);
  brush_ = std::make_unique<Brush>(renderer_, OutputFormat(), *list_, *sprites_);
  painters_ = std::make_unique<PainterRegistry>();
  AddWidgetPainters(*painters_);
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    // error may be nullptr; the returned nullptr then tells of the failure alone.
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
    // No Renderer owns the surface yet, so it is freed by hand.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto r = std::make_unique<Renderer>(OffscreenTag{});
  r->renderer_ = renderer;
  r->surface_ = surface;
  r->ownsRenderer_ = true;
  r->MakeParts();
  return r;
}

Renderer::~Renderer() {
  // Textures and fonts before the renderer they belong to; the sprites' workers stop before
  // anything they hand over goes.
  layers_.reset();
  painters_.reset();
  brush_.reset();
  decodes_.reset();
  sprites_.reset();
  if (ownsRenderer_) {
    // The software renderer draws into the surface, so it goes first. A renderer passed in by the
    // caller is left alone.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
}

// The size is asked for on each call, so a resized output is followed by the next Draw.
ui::CanvasView Renderer::View() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return ui::CanvasView(static_cast<float>(w), static_cast<float>(h));
}

bool Renderer::Draw(const engine::World& world) {
  ui::CanvasView view = View();
  // Returning before anything is recorded or composed leaves the last picture in the output.
  if (!decodes_->BeginFrame(world, view)) return false;
  list_->Reset();
  SDL_RendererInfo info;
  int w = 0, h = 0;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
      std::string_view(info.name) == "software" &&
      SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) {
    list_->CompareAsSoftware(w, h);
  } else {
    list_->CompareAsSoftware(0, 0);
  }
  // Background and canvas replace what is there; blending starts once both are down.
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

  // The brush outlives the frame, so its view, clip and waiting are set again before any painter
  // uses them.
  Brush& brush = *brush_;
  brush.view = view;
  brush.canvasClip = clip;
  brush.waitForSprites = decodes_->waitsThisFrame();
  ui::ForEachInDrawOrder(world, [&](engine::GameObject& o) {
    const auto* rt = o.GetComponent<ui::RectTransform>();
    // Masks above the object narrow the canvas clip for what it draws.
    SDL_Rect objectClip = clip;
    if (auto masked = ui::ClipRectOf(o)) {
      ui::Rect r = ui::Intersect(view.ToWindow(*masked), area);
      // Both edges round outwards, so a pixel the mask covers in part stays in: x 10.6 and width 5
      // end at 15.6, which gives x 10 and width 6.
      SDL_Rect m{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                 static_cast<int>(std::ceil(r.x + r.width) - std::floor(r.x)),
                 static_cast<int>(std::ceil(r.y + r.height) - std::floor(r.y))};
      // Nothing of the object can show, so its painters are skipped; the walk goes on with the
      // next object.
      if (!SDL_IntersectRect(&clip, &m, &objectClip)) return;
    }
    list_->SetClipRect(&objectClip);
    // Kept equal to the list's clip, so that painters reading it see the limit their steps are
    // recorded under.
    brush.clip = objectClip;
    for (auto& c : o.components()) {
      // rt is nullptr for an object without a rect transform; painters that need one are then
      // passed over.
      if (c->IsAlive()) painters_->Paint(*c, rt, brush);
    }
  });
  brush.DrawOverlays();
  list_->SetClipRect(nullptr);
  int outW = 0, outH = 0;
  // Hidden steps go before Compose, so they are neither compared with the last picture nor drawn.
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0) list_->DropHidden(outW, outH);
  if (!layers_) layers_ = std::make_unique<LayerCache>(OutputFormat(), keepsPixels_);
  layers_->enabled = cacheLayers;
  // The recorded steps are played here, so the caches are trimmed only afterwards: a step may
  // still need a texture they would drop.
  bool drawn = layers_->Compose(renderer_, *list_);
  // Texts not drawn this frame go, or a ticking clock would pile up textures.
  sprites_->DropExpired();
  brush_->DropUnused();
  return drawn;
}

size_t Renderer::cachedSteps() const {
  return layers_ ? layers_->layerOps() : 0;
}

long Renderer::lastDrawnPixels() const {
  if (!layers_) return 0;
  const SDL_Rect& r = layers_->lastDrawn();
  // Widened before multiplying, so the product is worked out in long.
  return static_cast<long>(r.w) * r.h;
}

void Renderer::Invalidate() {
  // Before the first composed Draw there is nothing to mark: a new LayerCache starts out stale.
  if (layers_) layers_->Invalidate();
  decodes_->MustDraw();
}

const std::string& Renderer::fontError() const {
  return brush_->texts.error();
}

std::vector<std::string> Renderer::TakeSpriteErrors() {
  return sprites_->TakeErrors();
}

std::vector<std::string> Renderer::TakeTextErrors() {
  return brush_->texts.TakeUncovered();
}

void Renderer::DecodeInBackground(bool on) {
  decodes_->InBackground(on);
}

bool Renderer::WaitingForSprites() const {
  return sprites_->Waiting();
}

bool Renderer::SavePng(const std::string& path, std::string* error) const {
  return SaveScreenshot(renderer_, path, error);
}

uint32_t Renderer::OutputFormat() const {
  // An offscreen surface knows its own format; otherwise the window is asked.
  if (surface_) return surface_->format->format;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
  // A renderer without a window, or a window whose format cannot be told, falls back to ARGB8888,
  // so the brush and the layers get a definite format.
  return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32{SDL_PIXELFORMAT_ARGB8888} : format;
}

}  // namespace render
