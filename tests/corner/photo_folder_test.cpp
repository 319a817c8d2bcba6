// The photos folder on a real temporary folder: the order, what is not listed, what cannot be
// deleted through it, and the folder's URL.
#include "corner/photo_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace corner {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system's temporary directory, wiped before and after,
// and runs PhotoFolder on real files in it. Write creates a file of a chosen age, and Names cuts a
// listing down to file names, so whole listings compare in order. The URL cases touch no files and
// so do without the fixture.
class PhotoFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() /
        ("tinyphone-photos-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that stopped before TearDown left behind, which would otherwise turn up in
    // the listing.
    fs::remove_all(root_);
    fs::create_directories(root_ / "GalleryTest");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Write(const std::string& name, int secondsAgo) {
    fs::path path = root_ / "GalleryTest" / name;
    std::ofstream(path) << "x";
    // The temporary stream above is closed by now, so no later write can replace this age.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    return path;
  }
  static std::vector<std::string> Names(const std::vector<Photo>& photos) {
    std::vector<std::string> names;
    for (const auto& p : photos) names.push_back(p.path.filename().string());
    return names;
  }

  fs::path root_;
};

TEST_F(PhotoFolderTest, NewestFirstWithoutSavesInProgressOrFolders) {
  Write("Image.png", 300);
  Write("Image (3).png", 10);
  Write("Image (2).png", 100);
  // At age 0 this would head the list if it were not left out.
  Write(".Image.png.a1b2c3", 0);
  Write("notes.txt", 200);  // listed: the album shows it as a placeholder
  fs::create_directories(root_ / "GalleryTest" / "sub");
  std::string error;
  auto photos = PhotoFolder(root_ / "GalleryTest").List(error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(Names(photos),
            (std::vector<std::string>{"Image (3).png", "Image (2).png", "notes.txt", "Image.png"}));
}

TEST_F(PhotoFolderTest, AMissingFolderHasNoPhotos) {
  std::string error;
  EXPECT_TRUE(PhotoFolder(root_ / "Nothing").List(error).empty());
  EXPECT_EQ(error, "");
}

TEST_F(PhotoFolderTest, DeletesOnlyAFileRightInTheFolder) {
  fs::path photo = Write("Image.png", 5);
  std::ofstream(root_ / "outside.png") << "x";
  PhotoFolder folder(root_ / "GalleryTest");
  std::string error;
  // The second path begins with the folder but leaves it through "..", and the last is a bare name
  // that matches a real photo.
  for (const fs::path& other : {root_ / "outside.png", root_ / "GalleryTest" / ".." / "outside.png",
                                root_ / "GalleryTest" / "sub", fs::path("Image.png")}) {
    EXPECT_FALSE(folder.Delete(other, error)) << other;
    EXPECT_NE(error, "") << other;
  }
  EXPECT_TRUE(fs::exists(root_ / "outside.png"));
  EXPECT_TRUE(folder.Delete(photo, error)) << error;
  EXPECT_FALSE(fs::exists(photo));
  // Deleting a file that is already gone is a failure with a message.
  EXPECT_FALSE(folder.Delete(photo, error));
  EXPECT_NE(error, "");
}

TEST(PhotoFolderUrl, EscapesWhatAPathCouldHide) {
  EXPECT_EQ(PhotoFolder("/home/kim/Pictures/GalleryTest").Url(),
            "file:///home/kim/Pictures/GalleryTest");
  EXPECT_EQ(PhotoFolder("/home/kim/My Pictures/#1?a=b%").Url(),
            "file:///home/kim/My%20Pictures/%231%3Fa%3Db%25");
  // The accented letter is two UTF-8 bytes, each escaped separately.
  EXPECT_EQ(PhotoFolder("/tmp/caf\xc3\xa9").Url(), "file:///tmp/caf%C3%A9");
}

}  // namespace
}  // namespace corner
