// The fonts a renderer opened and the strings it laid out with them (shaped, by direction, in
// a font that has their script), kept while they are drawn: a label costs a texture once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/font_set.h"
#include "platform/render/sdl_objects.h"
#include "platform/ui/canvas_view.h"

namespace engine {
class GameObject;
}
namespace ui {
class Text;
}

namespace render {

class TextCache {
 public:
  struct Entry {
    Texture texture;
    int width = 0;
    int height = 0;
    bool used = false;
  };

  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  FontSet fonts;

  // The cached texture of a string (wrap 0: one line, broken only at line breaks; column 0
  // left, 1 centre, 2 right), of its glyphs' outline alone when `outline` (pixels) is above
  // 0. `who` names the widget in a font error.
  Entry* Get(const std::string& text, int pixelSize, bool bold, int wrap, int column,
             const engine::GameObject& who, int outline = 0);
  // The largest canvas size from minSize to maxSize at which the label's text fits its window
  // box on one line, or nullopt when not even minSize does.
  std::optional<float> FittingSize(const ui::Text& text, const ui::Rect& box, ui::Vec2 scale,
                                   const ui::CanvasView& view);
  // Texts not drawn since the last call go, or a ticking clock would pile up textures.
  void DropUnused();
  // The last font problem met (text is skipped, not fatal), or empty.
  const std::string& error() const { return error_; }
  // The texts drawn since the last call that no installed font has every character of (their
  // font's missing-glyph box shows for the rest), one line each.
  std::vector<std::string> TakeUncovered() { return std::exchange(uncovered_, {}); }

 private:
  // The font that draws the text (its own face, else one made for its script).
  TTF_Font* FontOf(const std::string& text, int pixelSize, bool bold,
                   const engine::GameObject* who);
  TTF_Font* Font(const std::string& path, int pixelSize);
  // One line laid out by direction, or nullptr when it is no single line of right-to-left
  // text that fits `wrap` (0: any width).
  Surface RenderByDirection(TTF_Font* font, const std::string& text, int wrap);

  SDL_Renderer* renderer_;
  bool ttfStarted_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::map<std::string, Entry> texts_;
  std::map<std::string, std::optional<float>> fits_;  // FittingSize's answers by their inputs
  std::string error_;
  std::vector<std::string> uncovered_;
};

}  // namespace render
