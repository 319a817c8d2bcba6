// The fonts text is drawn with: the app's regular and bold faces, and for a script they lack
// the Noto face made for that script where one is installed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// SDL_ttf's own spelling of its font type, declared here so no SDL_ttf header leaks out.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier, modernize-use-using)

namespace render {

class FontSet {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  std::string regularFont = kRegularFont;
  std::string boldFont = kBoldFont;
  // Where the faces for other scripts are looked for (NotoSans<Script>-Regular.ttf,
  // NotoSansCJK-Regular.ttc and their bold ones); none: the app's faces alone.
  std::vector<std::string> fallbackFolders;

  // The font file with a glyph for every character of the text that shows one (the regular
  // or bold face when they have them all), or nullopt when no installed font has them all.
  std::optional<std::string> FontFor(std::string_view text, bool bold);
  bool Covers(std::string_view text) { return FontFor(text, false).has_value(); }

 private:
  // The font opened once at a small size, for its glyph table; nullptr when it cannot be.
  TTF_Font* Probe(const std::string& path);
  bool HasAll(const std::string& path, std::string_view text);
  // The faces made for the scripts of the text's characters, in the order the scripts come.
  std::vector<std::string> Candidates(std::string_view text, bool bold) const;

  bool ttfStarted_ = false;
  std::map<std::string, TTF_Font*> probes_;
  std::map<std::string, std::optional<std::string>, std::less<>> answers_;
};

}  // namespace render
