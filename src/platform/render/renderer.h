// Draws a world's widgets with SDL2 into a window's renderer or an offscreen surface (which
// needs no display, for headless screenshots): images, text, particles, letterbox bars.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/world.h"
#include "platform/render/sprite_decode_queue.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/geometry.h"
#include "platform/ui/sprite.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
// SDL_ttf's own spelling of its font type, declared here so no SDL header leaks out.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier, modernize-use-using)

namespace ui {
class Dropdown;
class Image;
class InputField;
class Slider;
class Text;
class ParticleEffect;
class RawImage;
class RectTransform;
class ScrollingTitle;
class Texture;
}  // namespace ui

namespace render {

class DrawList;
class LayerCache;

// What a string may add to its plain look: an outline round the glyphs, one line only.
struct StringExtras {
  float outlineWidth = 0;  // canvas units
  ui::Color outlineColor;
  bool oneLine = false;
};

class Renderer {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Draws into a renderer the caller owns and keeps alive (a window's). `keepsPixels`: what
  // is drawn stays in the output after a present (else the picture is kept in a texture and
  // copied out whole each time).
  explicit Renderer(SDL_Renderer* target, bool keepsPixels = false);
  // A software renderer on an RGBA surface of the given size; nullptr and *error on failure.
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  std::string regularFont = kRegularFont;
  std::string boldFont = kBoldFont;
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
  const std::string& fontError() const { return fontError_; }
  // The sprite files that could not be decoded when drawn (each shows nothing) since the last
  // call, one line each, for the app's log.
  std::vector<std::string> TakeSpriteErrors() { return std::exchange(spriteErrors_, {}); }

  // Off (as made): a sprite is decoded when a frame first draws it, which waits for it, so
  // every frame shows all of its pictures. On: the first frame of all waits for the pictures
  // it shows; after it, a new scene's pictures go to worker threads while the last frame stays
  // up (Draw draws nothing), and the scene shows once they are all there (or after
  // kMaxHeldFrames, waiting for the rest); a picture shown later (an app screen, an ad) shows
  // nothing (or its smaller texture) until a worker has decoded it. No frame waits for them.
  // Hidden pictures are not decoded ahead: each texture would take memory before it is needed.
  void DecodeInBackground(bool on) { decodeInBackground_ = on; }
  // Sprites asked of the workers that have not reached a texture yet: a later frame will
  // show more than this one did.
  bool WaitingForSprites() const;

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const;
  };
  using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct SpriteTexture {
    std::weak_ptr<const ui::Sprite> sprite;  // an expired entry is a reused address
    Texture texture;
    int width = 0;  // the texture's, which a file sprite's decoded size sets
    int height = 0;
  };
  // A raw image's texture, uploaded again when its version moves on.
  struct PictureTexture {
    std::weak_ptr<engine::LifeToken> life;  // an expired entry is a reused address
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    Texture texture;
  };
  struct TextTexture {
    Texture texture;
    int width = 0;
    int height = 0;
    bool used = false;
  };

  struct OffscreenTag {};

 public:
  explicit Renderer(OffscreenTag);  // only CreateOffscreen can name the tag

 private:
  void DrawImage(const ui::Image& image, const ui::RectTransform& rt, const ui::CanvasView& view);
  void DrawRawImage(const ui::RawImage& image, const ui::RectTransform& rt,
                    const ui::CanvasView& view);
  SDL_Texture* PictureTextureOf(const ui::Texture& texture);
  void DrawText(const ui::Text& text, const ui::RectTransform& rt, const ui::CanvasView& view);
  // A string laid out in a window rect: column 0 left, 1 centre, 2 right; `middle` centres it
  // vertically. `who` names the widget in a font error.
  void DrawString(const std::string& text, float fontSize, bool bold, const ui::Color& color,
                  int column, bool middle, const ui::Rect& dst, ui::Vec2 scale, float alpha,
                  const engine::GameObject& who, const ui::CanvasView& view,
                  const StringExtras& extras = {});
  // The largest canvas size from minSize to maxSize at which the label's text fits its window
  // box on one line, or nullopt when not even minSize does.
  std::optional<float> FittingSize(const ui::Text& text, const ui::Rect& box, ui::Vec2 scale,
                                   const ui::CanvasView& view);
  // The cached texture of a string (wrap 0: one line, broken only at line breaks), of its
  // glyphs' outline alone when `outline` (pixels) is above 0.
  TextTexture* TextureFor(const std::string& text, int pixelSize, bool bold, int wrap, int column,
                          const engine::GameObject& who, int outline = 0);
  // One line in its own box within `clip`: centred when it fits, else scrolling round.
  void DrawScrollingTitle(const ui::ScrollingTitle& title, const ui::RectTransform& rt,
                          const ui::CanvasView& view, const SDL_Rect& clip);
  void FillRect(const ui::Rect& windowRect, const ui::Color& color, float alpha);
  void DrawSlider(const ui::Slider& slider, const ui::RectTransform& rt,
                  const ui::CanvasView& view);
  void DrawInputField(const ui::InputField& field, const ui::RectTransform& rt,
                      const ui::CanvasView& view);
  void DrawDropdown(const ui::Dropdown& dropdown, const ui::RectTransform& rt,
                    const ui::CanvasView& view);
  // Open lists are drawn after everything else: they lie over the widgets below the box.
  void DrawDropdownList(const ui::Dropdown& dropdown, const ui::RectTransform& rt,
                        const ui::CanvasView& view);
  void DrawParticles(const ui::ParticleEffect& fx, const ui::RectTransform* rt,
                     const ui::CanvasView& view);
  // The sprite's texture, for a file sprite decoded at no less than width x height window
  // pixels (up to its own size); nullptr when it cannot be had.
  const SpriteTexture* SpriteTextureOf(const std::shared_ptr<const ui::Sprite>& sprite, int width,
                                       int height);
  TTF_Font* Font(int pixelSize, bool bold);
  // Textures of what the workers decoded since the last frame.
  void UploadDecoded();
  // Whether the world shows another scene than at the last frame.
  bool SceneChanged(const engine::World& world);
  struct WantedSprite {
    const ui::Image* image;
    std::pair<int, int> size;
  };
  // The file sprites this frame shows that have no texture of the size shown yet.
  std::vector<WantedSprite> ShownNotDecoded(const engine::World& world,
                                            const ui::CanvasView& view) const;
  // A frame that waits for its pictures has the workers decode them side by side first.
  void DecodeShown(const engine::World& world, const ui::CanvasView& view);
  // Asks the workers for what this frame shows and lacks; whether anything was lacking.
  bool AskShown(const engine::World& world, const ui::CanvasView& view);
  SpriteDecodeQueue& Decodes();
  bool Upload(const std::shared_ptr<const ui::Sprite>& sprite, const std::vector<uint8_t>& pixels,
              int width, int height);
  SDL_Texture* Dot();
  void DropUnused();
  uint32_t OutputFormat() const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen only; owned with renderer_
  bool ownsRenderer_ = false;
  bool keepsPixels_ = true;  // an offscreen surface does
  bool ttfStarted_ = false;
  std::map<const ui::Sprite*, SpriteTexture> sprites_;
  std::map<std::string, TextTexture> texts_;
  std::map<const ui::Texture*, PictureTexture> pictures_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<std::string, std::optional<float>> fits_;  // FittingSize's answers by their inputs
  Texture dot_;
  std::unique_ptr<DrawList> list_;  // this Draw's picture, recorded, then composed by layers_
  std::unique_ptr<LayerCache> layers_;
  std::string fontError_;
  std::vector<std::string> spriteErrors_;
  bool decodeInBackground_ = false;
  bool waitThisFrame_ = true;  // sprites drawn this frame are decoded on the spot
  // A new scene waits behind the last frame drawn for its pictures, at most this many frames.
  static constexpr int kMaxHeldFrames = 30;
  bool drawnOnce_ = false;
  bool holding_ = false;
  int heldFrames_ = 0;
  bool mustDraw_ = false;  // invalidated: the next frame is drawn whatever it waits for
  std::unique_ptr<SpriteDecodeQueue> decodes_;
  engine::Handle<const engine::GameObject> sceneRoot_;  // the shown scene's first root
};

}  // namespace render
