// The home screen's date and time in cultures of other scripts, drawn whole: no glyph shows as
// a box, and a culture whose script no installed font has shows en-US, saying so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

// Shows one fixed moment in three cultures within a single run, then checks the screenshots and
// the date texts in the output. Whether the font file at this path exists decides which Japanese
// outcome counts as right: the Japanese date, or the message about falling back.
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(StatusBarScripts, DatesOfEveryCultureAreDrawnWithoutBoxes) {
  fs::path dir = fs::temp_directory_path() / ("tp_scripts_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The fixed clock makes the date known: 25 December 2026 is a Friday, so German must show
  // Freitag.
  std::ofstream(dir / "s.scn") << "clock 2026-12-25T15:07:00\n"
                                  "wait 6.5\n"
                                  "expect active home true\n"
                                  "culture de-DE\nframes 1\nscreenshot de-DE.png\n"
                                  "culture ja-JP\nframes 1\nscreenshot ja-JP.png\n"
                                  "culture ar-EG\nframes 1\nscreenshot ar-EG.png\n";
  auto run = tinyphone_test::RunTinyphone("--scenario " + (dir / "s.scn").string() +
                                          " --screenshots " + (dir / "shots").string());
  ASSERT_EQ(run.code, 0) << run.err;
  // The size only shows that an image was written; the texts below carry the real checks.
  for (const char* shot : {"de-DE.png", "ja-JP.png", "ar-EG.png"})
    EXPECT_GT(fs::file_size(dir / "shots" / shot), 1000) << shot;
  // This message must be absent with or without the font, unlike the differently worded fallback
  // one below.
  EXPECT_EQ(run.out.find("no installed font has every character"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("text tanggal Freitag, 25 Dezember 2026\n"), std::string::npos);
  EXPECT_NE(run.out.find("text tanggal \xD8\xA7\xD9\x84\xD8\xAC\xD9\x85\xD8\xB9\xD8\xA9"),
            std::string::npos)
      << "the Arabic date, in the app's own font";
  const std::string fallback = "culture ja-JP: no installed font has the characters";
  if (fs::exists(kCjkFont)) {
    EXPECT_NE(run.out.find("text tanggal \xE9\x87\x91\xE6\x9B\x9C\xE6\x97\xA5"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find(fallback), std::string::npos);
  } else {
    EXPECT_NE(run.out.find(fallback), std::string::npos) << run.out;
  }
  // Not reached when the run itself fails, so the script and any screenshots then stay on disk.
  fs::remove_all(dir);
}

}  // namespace
