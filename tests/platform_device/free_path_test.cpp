// Names that never replace a file: which name is free when earlier files, links or a store's
// companion files are there, and a clear error instead of a guess when the folder cannot tell.
#include "platform/device/free_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/temp_dir.h"

namespace device {
namespace {

namespace fs = std::filesystem;

TEST(FreePathTest, FirstFreeNameSkipsEverythingAlreadyThere) {
  struct Case {
    const char* name;
    // An entry ending in '/' is created as a folder and one ending in '@' as a link to nothing.
    // The rest become files holding the word "earlier".
    std::vector<std::string> present;
    std::string wanted;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"nothing there", {}, "Image.png", "Image.png"},
      {"one earlier photo", {"Image.png"}, "Image.png", "Image (2).png"},
      {"a gap is reused", {"Image.png", "Image (3).png"}, "Image.png", "Image (2).png"},
      {"a run of earlier photos",
       {"Image.png", "Image (2).png", "Image (3).png"},
       "Image.png",
       "Image (4).png"},
      {"a folder of that name", {"Image.png/"}, "Image.png", "Image (2).png"},
      {"a dangling link", {"Image.png@"}, "Image.png", "Image (2).png"},
      {"no extension", {"notes"}, "notes", "notes (2)"},
      {"a dot file has no extension", {".hidden"}, ".hidden", ".hidden (2)"},
      {"only the last dot splits", {"clip.tar.gz"}, "clip.tar.gz", "clip.tar (2).gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the entries of one cannot shift the numbers expected in
    // the next.
    TempDir dir;
    for (const std::string& entry : c.present) {
      if (entry.ends_with('/')) {
        fs::create_directory(dir.path() / entry.substr(0, entry.size() - 1));
      } else if (entry.ends_with('@')) {
        // Nothing creates "gone", so the link dangles. A check that follows links would see no
        // file there and call the name free.
        fs::create_symlink(dir.path() / "gone", dir.path() / entry.substr(0, entry.size() - 1));
      } else {
        std::ofstream(dir.path() / entry) << "earlier";
      }
    }
    EXPECT_EQ(FirstFreePath(dir.path() / c.wanted), dir.path() / c.expected);
    // Looking for a name must leave the earlier files as they were, so their contents are read
    // back.
    for (const std::string& entry : c.present) {
      if (!entry.ends_with('/') && !entry.ends_with('@')) {
        std::ifstream in(dir.path() / entry);
        std::string kept;
        in >> kept;
        EXPECT_EQ(kept, "earlier") << entry;
      }
    }
  }
}

TEST(FreePathTest, MovedAsideNameIsTimestampedAndFreeWithItsCompanions) {
  TempDir dir;
  fs::path store = dir.path() / "prefs.db";
  // The suffixes are appended to each candidate name, which counts as free only if none of those
  // files exist either.
  fs::path first = MovedAsidePath(store, {"-wal", "-shm"});
  // The whole name must match, as in prefs.db.corrupt-20240305-150700, so the first call may not
  // add a number.
  EXPECT_TRUE(
      std::regex_match(first.filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
      << first;
  EXPECT_EQ(first.parent_path(), dir.path());

  // A journal left by an earlier move makes the name unusable even though the file itself is free.
  std::ofstream(first.string() + "-wal") << "journal";
  fs::path second = MovedAsidePath(store, {"-wal", "-shm"});
  // The clock may pass into the next second between the two calls. The second name then has a new
  // timestamp and needs no " (2)".
  if (second.filename().string().starts_with(first.filename().string())) {  // same second
    EXPECT_EQ(second.string(), first.string() + " (2)");
  }
  EXPECT_FALSE(fs::exists(second.string() + "-wal"));
}

TEST(FreePathTest, AFolderThatCannotBeLookedIntoIsAClearError) {
  TempDir dir;
  // Common Linux file systems limit a name to 255 bytes, so looking up 300 fails with an error
  // that is not "no such file".
  std::string tooLong(300, 'x');
  try {
    FirstFreePath(dir.path(), tooLong, ".png");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("cannot look for a free name"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace device
