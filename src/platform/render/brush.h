// What a widget painter draws with: the frame's draw list, the caches of sprites, pictures
// and text, and the strokes painters share (filled rects, laid-out strings, the soft dot).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/picture_cache.h"
#include "platform/render/sdl_objects.h"
#include "platform/render/sprite_cache.h"
#include "platform/render/text_cache.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/geometry.h"

namespace engine {
class GameObject;
}

namespace render {

// What a string may add to its plain look: an outline round the glyphs, one line only.
struct StringExtras {
  float outlineWidth = 0;  // canvas units
  ui::Color outlineColor;
  bool oneLine = false;
};

class Brush {
 public:
  // `outputFormat`: the pixel format drawn into (a window's own).
  Brush(SDL_Renderer* renderer, uint32_t outputFormat, DrawList& list, SpriteCache& sprites)
      : list(list),
        sprites(sprites),
        pictures(renderer, outputFormat),
        texts(renderer),
        renderer_(renderer) {}

  DrawList& list;
  SpriteCache& sprites;
  PictureCache pictures;
  TextCache texts;

  // Set for each frame and object by the renderer.
  ui::CanvasView view{1, 1};
  SDL_Rect canvasClip{};  // the canvas's window rect: nothing is drawn outside it
  SDL_Rect clip{};        // the object's: the canvas's narrowed by the masks above it
  bool waitForSprites = true;

  void FillRect(const ui::Rect& windowRect, const ui::Color& color, float alpha);
  // A string laid out in a window rect: column 0 left, 1 centre, 2 right; `middle` centres it
  // vertically. `who` names the widget in a font error.
  void DrawString(const std::string& text, float fontSize, bool bold, const ui::Color& color,
                  int column, bool middle, const ui::Rect& dst, ui::Vec2 scale, float alpha,
                  const engine::GameObject& who, const StringExtras& extras = {});
  // A white disc with a soft rim, tinted by its colour mod; nullptr when it cannot be made.
  SDL_Texture* Dot();
  // Drawn after every widget, within the canvas (an open list lies over the widgets below).
  void Later(std::function<void(Brush&)> draw) { overlays_.push_back(std::move(draw)); }
  void DrawOverlays();
  void DropUnused();

 private:
  SDL_Renderer* renderer_;
  Texture dot_;
  std::vector<std::function<void(Brush&)>> overlays_;
};

}  // namespace render
