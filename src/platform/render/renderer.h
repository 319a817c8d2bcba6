// Draws a world's widgets with SDL2 into a window's renderer or an offscreen surface (which
// needs no display, for headless screenshots): images, text, particles, letterbox bars.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace render {

class Brush;
class DecodeScheduler;
class DrawList;
class LayerCache;
class PainterRegistry;
class SpriteCache;

class Renderer {
 public:
  // Draws into a renderer the caller owns and keeps alive (a window's). `keepsPixels`: what
  // is drawn stays in the output after a present (else the picture is kept in a texture and
  // copied out whole each time).
  explicit Renderer(SDL_Renderer* target, bool keepsPixels = false);
  // A software renderer on an RGBA surface of the given size; nullptr and *error on failure.
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  ui::Color background{0.11f, 0.12f, 0.15f, 1};  // around the canvas
  ui::Color canvasColor = ui::Color::Black;      // under the widgets

  // Draws the world's effectively active widgets in ui draw order. Does not present. What did
  // not change since the last Draw comes from a cached layer; false when nothing changed at
  // all and the output still shows the picture.
  bool Draw(const engine::World& world);
  // The output lost its pixels (a window shown again, a present that may have left the back
  // buffer undefined): the next Draw draws in full, and draws even while a new scene's
  // pictures are still being decoded.
  void Invalidate();
  // Off: each Draw draws every widget again (the picture must be the same either way).
  bool cacheLayers = true;
  // How many of the last picture's drawing steps came from the cached layer.
  size_t cachedSteps() const;
  // How many pixels the last Draw that drew anything drew again.
  long lastDrawnPixels() const;
  // Writes what the last Draw produced (for a window: call before presenting).
  bool SavePng(const std::string& path, std::string* error) const;

  ui::CanvasView View() const;
  SDL_Renderer* sdl() const { return renderer_; }
  // The last font problem met while drawing (text is skipped, not fatal), or empty.
  const std::string& fontError() const;
  // The sprite files that could not be decoded when drawn (each shows nothing) since the last
  // call, one line each, for the app's log.
  std::vector<std::string> TakeSpriteErrors();
  // The texts drawn since the last call that showed a missing-glyph box (no installed font has
  // all their characters), one line each.
  std::vector<std::string> TakeTextErrors();

  // Off (as made): a sprite is decoded when a frame first draws it, which waits for it, so
  // every frame shows all of its pictures. On: the first frame of all waits for the pictures
  // it shows; after it, a new scene's pictures go to worker threads while the last frame stays
  // up (Draw draws nothing), and the scene shows once they are all there (or after
  // DecodeScheduler::kMaxHeldFrames, waiting for the rest); a picture shown later (an app screen,
  // an ad) shows nothing (or its smaller texture) until a worker has decoded it. No frame waits for
  // them. Hidden pictures are not decoded ahead: each texture would take memory before it is
  // needed.
  void DecodeInBackground(bool on);
  // Sprites asked of the workers that have not reached a texture yet: a later frame will
  // show more than this one did.
  bool WaitingForSprites() const;

 private:
  struct OffscreenTag {};

 public:
  explicit Renderer(OffscreenTag);  // only CreateOffscreen can name the tag

 private:
  // The caches, the decoding's schedule and the painters, once the SDL renderer is known.
  void MakeParts();
  uint32_t OutputFormat() const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen only; owned with renderer_
  bool ownsRenderer_ = false;
  bool keepsPixels_ = true;  // an offscreen surface does
  // Textures and fonts go before the renderer they belong to, the workers that decode for
  // the sprites before the sprites.
  std::unique_ptr<SpriteCache> sprites_;
  std::unique_ptr<DecodeScheduler> decodes_;
  std::unique_ptr<DrawList> list_;  // this Draw's picture, recorded, then composed by layers_
  std::unique_ptr<Brush> brush_;
  std::unique_ptr<PainterRegistry> painters_;
  std::unique_ptr<LayerCache> layers_;
};

}  // namespace render
