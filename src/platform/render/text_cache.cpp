/*
 * Turns strings into white textures that painters tint, and keeps both the textures and the opened
 * fonts for reuse. Get looks a string up by everything that changes its pixels. On a miss it picks
 * a font, tries the right-to-left layout and otherwise lets SDL_ttf wrap the text. FittingSize
 * measures with the same fonts but draws nothing. Font handles are shared between calls, so
 * outline, direction and script are put back after use. DropUnused relies on the marks Get leaves
 * on entries.
 */
#include "platform/render/text_cache.h"

#include <SDL_ttf.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

namespace render {

namespace {

// Whether the text holds anything the bidirectional algorithm lays out right to left.
bool HasRightToLeft(const icu::UnicodeString& text) {
  // Steps by code point, not by UTF-16 unit, so a character stored as a surrogate pair is looked
  // up whole.
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    switch (u_charDirection(text.char32At(i))) {
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
      case U_ARABIC_NUMBER:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
      default:
        break;
    }
  }
  return false;
}

// The ISO 15924 code of the run's first character of a script of its own ("Arab"), or
// "Zzzz" (unknown: the shaper guesses) for digits, spaces and punctuation alone.
const char* ScriptOf(const icu::UnicodeString& run) {
  for (int32_t i = 0; i < run.length(); i = run.moveIndex32(i, 1)) {
    UErrorCode error = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(run.char32At(i), &error);
    // Common and inherited characters are passed over: "12 abc" skips the digits and the space and
    // answers "Latn".
    if (U_SUCCESS(error) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED)
      return uscript_getShortName(script);
  }
  return "Zzzz";
}

// Lets a unique_ptr own ICU's C object, so the early returns of RenderByDirection release it too.
struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

}  // namespace

// Fonts must be closed before TTF_Quit shuts down the library they belong to, and TTF_Quit runs
// only to match a TTF_Init that succeeded.
TextCache::~TextCache() {
  texts_.clear();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

std::optional<float> TextCache::FittingSize(const ui::Text& text, const ui::Rect& box,
                                            ui::Vec2 scale, const ui::CanvasView& view) {
  // With nothing to measure, or a scale that cannot be divided by, the largest size is the answer.
  if (text.text.empty() || scale.x <= 0 || scale.y <= 0) return text.maxSize;
  // Text is measured before the widget's own scale is applied, so the box is divided by that scale
  // instead: 300 pixels at scale 2 leave 150 for the text.
  float width = box.width / scale.x, height = box.height / scale.y;
  std::string key = text.text + '\x1f' + std::to_string(width) + "x" + std::to_string(height) +
                    (text.bold ? "b" : "r") + std::to_string(text.minSize) + "-" +
                    std::to_string(text.maxSize) + "o" + std::to_string(text.outlineWidth) + "@" +
                    std::to_string(view.scale());
  if (auto it = fits_.find(key); it != fits_.end()) return it->second;
  auto fits = [&](float size) {
    int pixels = std::max(1, static_cast<int>(std::lround(size * view.scale())));
    TTF_Font* font = FontOf(text.text, pixels, text.bold, nullptr);
    int w = 0, h = 0;
    // A font that cannot be opened or measured counts as fitting, so the search ends at the
    // largest size rather than reporting that nothing fits.
    if (!font || TTF_SizeUTF8(font, text.text.c_str(), &w, &h) != 0) return true;
    // The outline adds its width on both sides, hence twice.
    float outline = 2 * text.outlineWidth * view.scale();
    return w + outline <= width && TTF_FontHeight(font) + outline <= height + 0.5f;
  };
  // Whole canvas units, largest first: a binary search over the sizes that may fit.
  int low = static_cast<int>(std::ceil(std::max(1.0f, text.minSize)));
  // Rounding inwards keeps the candidates within the limits: 10.5 to 20.9 searches 11 to 20.
  int high = static_cast<int>(std::floor(text.maxSize));
  std::optional<float> answer;
  // The smallest size is tested first, so low fits throughout the search. If it does not fit, the
  // answer stays nullopt, and that is cached as well.
  if (low <= high && fits(static_cast<float>(low))) {
    while (low < high) {
      // Rounded up so that low = mid always moves on: with low 10 and high 11, mid is 11, while
      // rounding down would give 10 and loop forever.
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

// The pointer stays good until DropUnused erases the entry, since a std::map does not move its
// nodes when others are added. Colour is no part of the key because the texture is white and
// tinted when drawn. Failures are not cached, so the next call tries again.
TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrap,
                                 int column, const engine::GameObject& who, int outline) {
  // "Hi" at 24 pixels, regular, wrap 0, column 1, outline 0 gives "Hi", the separator, then
  // "24r01o0".
  std::string key = text + '\x1f' + std::to_string(pixelSize) + (bold ? "b" : "r") +
                    std::to_string(wrap) + std::to_string(column) + "o" + std::to_string(outline);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* font = FontOf(text, pixelSize, bold, &who);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // Set before either way of drawing: RenderByDirection reads the outline back from the font to
    // overlap its runs.
    TTF_SetFontOutline(font, outline);
    Surface surface = RenderByDirection(font, text, wrap);
    if (!surface) {
      surface.reset(TTF_RenderUTF8_Blended_Wrapped(
          font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap)));
    }
    // The handle is shared with FittingSize, which adds the outline itself and must measure the
    // bare glyphs.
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

// Measuring passes no `who`, so a text with uncovered characters is reported only when Get draws
// it, not while sizes are tried.
TTF_Font* TextCache::FontOf(const std::string& text, int pixelSize, bool bold,
                            const engine::GameObject* who) {
  std::optional<std::string> path = fonts.FontFor(text, bold);
  if (!path) {
    // Drawn all the same: what it can show is better than nothing.
    if (who)
      uncovered_.push_back("no installed font has every character of the text of " + who->Path());
    path = bold ? fonts.boldFont : fonts.regularFont;
  }
  return Font(*path, pixelSize);
}

// One handle per path and pixel size. The font engine starts with the first font asked for, and a
// failed open is not remembered, so it is tried again on the next call.
TTF_Font* TextCache::Font(const std::string& path, int pixelSize) {
  auto key = std::make_pair(path, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      error_ = std::string("cannot start the font engine: ") + TTF_GetError();
      return nullptr;
    }
    ttfStarted_ = true;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    error_ = "cannot open font " + path + ": " + TTF_GetError();
    return nullptr;
  }
  fonts_[key] = font;
  return font;
}

// A nullptr sends Get on to SDL_ttf's own wrapped drawing, so each early return here is a fallback
// and not an error.
Surface TextCache::RenderByDirection(TTF_Font* font, const std::string& text, int wrap) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  if (!HasRightToLeft(u) || u.indexOf(u'\n') >= 0) return nullptr;
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(u.length(), 0, &error));
  // The base direction comes from the first strongly directed character, left to right if there is
  // none. ICU keeps a pointer to the buffer, so `u` must outlive `bidi` and stay unchanged. The
  // calls do nothing once `error` is set, so one check after the last is enough.
  ubidi_setPara(bidi.get(), u.getBuffer(), u.length(), UBIDI_DEFAULT_LTR, nullptr, &error);
  int32_t count = ubidi_countRuns(bidi.get(), &error);
  if (U_FAILURE(error)) return nullptr;
  // Each run in visual order, shaped in its own direction and script (Arabic joined, its
  // digits left to right), the runs side by side.
  std::vector<Surface> runs;
  int width = 0, height = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t start = 0, length = 0;
    // Runs come from left to right on screen: a Hebrew word followed by "12" yields the digits
    // first, then the word.
    UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &length);
    icu::UnicodeString part = u.tempSubString(start, length);
    std::string run;
    part.toUTF8String(run);
    TTF_SetFontDirection(font, direction == UBIDI_RTL ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptOf(part));
    Surface surface(TTF_RenderUTF8_Blended(font, run.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) continue;  // a run of marks alone has no width
    width += surface->w;
    height = std::max(height, surface->h);
    runs.push_back(std::move(surface));
  }
  // Back to the defaults, or the next string drawn with this shared font would take the last run's
  // direction and script.
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, "Zzzz");
  // An outline's runs each carry its margin on both sides: they overlap by it, as the glyphs'
  // outlines meet in a string drawn whole.
  int margin = 2 * TTF_GetFontOutline(font);
  // Runs of 50 and 30 pixels with an outline of 2 overlap by 4 and make a line of 76. The cast
  // keeps the sum signed when there are no runs.
  width -= margin * (static_cast<int>(runs.size()) - 1);
  if (runs.empty() || (wrap > 0 && width > wrap)) return nullptr;
  // A new surface is all zero, thus transparent, so the first run to reach a pixel wins the alpha
  // comparison below.
  Surface line(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!line) return nullptr;
  // Every pixel is white with the glyph's coverage as alpha: where runs overlap, the more
  // covered pixel wins.
  int x = 0;
  for (Surface& run : runs) {
    Surface argb(SDL_ConvertSurfaceFormat(run.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return nullptr;
    for (int y = 0; y < argb->h && y < line->h; ++y) {
      // Rows are reached through the pitch, which may be larger than four bytes per pixel of
      // width.
      const auto* from = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) +
                                                         static_cast<ptrdiff_t>(y) * argb->pitch);
      auto* to = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(line->pixels) +
                                           static_cast<ptrdiff_t>(y) * line->pitch);
      for (int i = 0; i < argb->w && x + i < line->w; ++i) {
        if ((from[i] >> 24) > (to[x + i] >> 24)) to[x + i] = from[i];
      }
    }
    x += run->w - margin;
  }
  return line;
}

// An entry survives the call after its last Get, which clears its mark, and goes at the following
// one unless Get marked it again.
void TextCache::DropUnused() {
  std::erase_if(texts_, [](auto& e) { return !e.second.used; });
  for (auto& [k, e] : texts_) e.used = false;
}

}  // namespace render
