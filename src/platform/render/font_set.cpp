/*
 * Finds a single font file that can draw a whole text, never mixing fonts within it. The app's own
 * face is tested first; only if it lacks a glyph are the text's scripts turned into Noto file
 * names, and those found on disk tested in order. Opened fonts and finished answers are both kept
 * in maps, so a repeated text normally costs one lookup.
 */
#include "platform/render/font_set.h"

#include <SDL_ttf.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>

namespace render {

namespace {

// Characters that draw no glyph of their own: spaces, controls, direction marks and joiners.
bool ShowsNoGlyph(UChar32 c) {
  return u_isUWhiteSpace(c) || u_charType(c) == U_CONTROL_CHAR ||
         u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

template <class Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  int32_t i = 0, length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    visit(c);  // a broken sequence comes as a negative value
  }
}

bool IsCjk(UScriptCode script) {
  return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
         script == USCRIPT_HANGUL || script == USCRIPT_BOPOMOFO;
}

}  // namespace

FontSet::FontSet()
    : fallbackFolders{"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"} {}

FontSet::~FontSet() {
  for (auto& [path, font] : probes_) {
    // A path that failed to open is kept as nullptr. The fonts must be closed before TTF_Quit
    // shuts the library down.
    if (font) TTF_CloseFont(font);
  }
  if (ttfStarted_) TTF_Quit();
}

std::optional<std::string> FontSet::FontFor(std::string_view text, bool bold) {
  // The literals are split because "\x1fb" would be read as one longer hex escape.
  std::string key = std::string(text) + (bold ? "\x1f"
                                                "b"
                                              : "\x1f"
                                                "r");
  if (auto it = answers_.find(key); it != answers_.end()) return it->second;
  std::optional<std::string> answer;
  const std::string& own = bold ? boldFont : regularFont;
  if (HasAll(own, text)) {
    answer = own;
  } else {
    for (const std::string& path : Candidates(text, bold)) {
      if (HasAll(path, text)) {
        answer = path;
        break;
      }
    }
  }
  if (answers_.size() > 512) answers_.clear();  // texts that change every second pass
  // A nullopt is remembered too, so a text no font covers does not search the folders again on
  // each call.
  answers_.emplace(std::move(key), answer);
  return answer;
}

std::vector<std::string> FontSet::Candidates(std::string_view text, bool bold) const {
  std::vector<UScriptCode> scripts;
  ForEachCodePoint(text, [&](UChar32 c) {
    if (c < 0) return;
    UErrorCode error = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &error);
    // Digits, punctuation and combining marks shared between scripts name no face; a text of these
    // alone yields no candidates.
    if (U_FAILURE(error) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) return;
    // Japanese mixing kanji and kana thus asks for the CJK faces once, not three times.
    if (IsCjk(script)) script = USCRIPT_HAN;
    if (std::find(scripts.begin(), scripts.end(), script) == scripts.end())
      scripts.push_back(script);
  });
  // A bold face that is missing is stood in for by the regular one.
  static const std::vector<const char*> kBoldFirst{"-Bold", "-Regular"}, kRegularOnly{"-Regular"};
  std::vector<std::string> names;
  for (UScriptCode script : scripts) {
    // Noto names a script's faces by the script's name: NotoSansArabic, NotoSansHebrew.
    std::string name = uscript_getName(script);
    // ICU writes Old_Italic where the file name has OldItalic.
    std::erase(name, '_');
    if (script == USCRIPT_HAN) name = "CJK";
    for (const char* family : {"NotoSans", "NotoNaskh", "NotoSerif"}) {
      // Family outranks weight: for bold Arabic, NotoSansArabic-Regular is tried before
      // NotoNaskhArabic-Bold.
      for (const char* weight : bold ? kBoldFirst : kRegularOnly) {
        for (const char* type : {".ttf", ".ttc", ".otf"})
          names.push_back(std::string(family) + name + weight + type);
      }
    }
  }
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    for (const std::string& folder : fallbackFolders) {
      std::filesystem::path path = std::filesystem::path(folder) / name;
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) paths.push_back(path.string());
    }
  }
  return paths;
}

bool FontSet::HasAll(const std::string& path, std::string_view text) {
  TTF_Font* font = Probe(path);
  if (!font) return false;
  bool all = true;
  ForEachCodePoint(text, [&](UChar32 c) {
    if (!all || (c >= 0 && ShowsNoGlyph(c))) return;
    // A broken sequence fails every font, so such a text ends as nullopt.
    all = c >= 0 && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
  });
  return all;
}

TTF_Font* FontSet::Probe(const std::string& path) {
  if (auto it = probes_.find(path); it != probes_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) return nullptr;
    ttfStarted_ = true;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), 12);
  // Failed opens are stored as well and not retried, whereas a failed TTF_Init returned earlier
  // and is tried again next time.
  probes_.emplace(path, font);
  return font;
}

}  // namespace render
