// The fonts a renderer opened and the strings it rasterised with them, kept while they are
// drawn: a label costs a texture once, not once a frame.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/render/sdl_objects.h"
#include "platform/ui/canvas_view.h"

// SDL_ttf's own spelling of its font type, declared here so no SDL_ttf header leaks out.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier, modernize-use-using)

namespace engine {
class GameObject;
}
namespace ui {
class Text;
}

namespace render {

class TextCache {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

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

  std::string regularFont = kRegularFont;
  std::string boldFont = kBoldFont;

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

 private:
  TTF_Font* Font(int pixelSize, bool bold);

  SDL_Renderer* renderer_;
  bool ttfStarted_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<std::string, Entry> texts_;
  std::map<std::string, std::optional<float>> fits_;  // FittingSize's answers by their inputs
  std::string error_;
};

}  // namespace render
