#include "platform/render/text_cache.h"

#include <SDL_ttf.h>

#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

namespace render {

TextCache::~TextCache() {
  texts_.clear();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

std::optional<float> TextCache::FittingSize(const ui::Text& text, const ui::Rect& box,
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

TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrap,
                                 int column, const engine::GameObject& who, int outline) {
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
      error_ = "cannot draw text of " + who.Path() + ": " + TTF_GetError();
      return nullptr;
    }
    Entry entry;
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

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      error_ = std::string("cannot start the font engine: ") + TTF_GetError();
      return nullptr;
    }
    ttfStarted_ = true;
  }
  const std::string& path = bold ? boldFont : regularFont;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    error_ = "cannot open font " + path + ": " + TTF_GetError();
    return nullptr;
  }
  fonts_[key] = font;
  return font;
}

void TextCache::DropUnused() {
  std::erase_if(texts_, [](auto& e) { return !e.second.used; });
  for (auto& [k, e] : texts_) e.used = false;
}

}  // namespace render
