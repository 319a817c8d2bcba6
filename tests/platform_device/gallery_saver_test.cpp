// The gallery saver: PNG files that never replace one another, written whole or not at all
// (an unwritable album, a full disk), and reports that arrive on the main thread exactly two
// frames after a headless save.
#include "platform/device/gallery_saver.h"

#include <gtest/gtest.h>
#include <spng.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <thread>

#include "../support/temp_dir.h"
#include "platform/engine/world.h"

namespace device {
namespace {

namespace fs = std::filesystem;

// Bottom row red, the rows above blue.
GalleryImage Picture(int w, int h) {
  // Every byte starts at 255 and the loop rewrites only bytes 0 and 2 of each pixel, so alpha
  // stays opaque.
  GalleryImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    // Row 0 of the buffer is the bottom of the picture. At width 3 that is the first 12 bytes.
    bool bottom = i < static_cast<size_t>(w) * 4;
    image.pixels[i] = bottom ? 255 : 0;
    image.pixels[i + 2] = bottom ? 0 : 255;
  }
  return image;
}

// A file that cannot be opened reads as an empty vector, which the callers' comparisons then
// catch.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Decoded RGBA rows, top first, as any picture viewer shows them.
std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& png, int& w, int& h) {
  spng_ctx* ctx = spng_ctx_new(0);
  // The context refers to the caller's bytes without copying them, so png must outlive it.
  spng_set_png_buffer(ctx, png.data(), png.size());
  spng_ihdr ihdr{};
  std::vector<uint8_t> out;
  size_t size = 0;
  if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    out.resize(size);
    // A failed decode gives back no pixels instead of half a picture, so the size check in the
    // test fails.
    if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, 0) != 0) out.clear();
  }
  spng_ctx_free(ctx);
  // ihdr was zeroed above, so a header that cannot be read gives 0 for both sizes.
  w = static_cast<int>(ihdr.width);
  h = static_cast<int>(ihdr.height);
  return out;
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // With an error code the iterator does not throw on a missing folder. The result is an empty
  // set, the same as for an empty folder.
  for (auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

TEST(GalleryStore, TakenNamesGetTheNextFreeNumberAndThePngStandsUpright) {
  TempDir dir;
  FolderGalleryStore store(dir.path());
  std::string error;
  auto png = EncodePng(Picture(3, 2), error);
  ASSERT_FALSE(png.empty()) << error;
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    StoreResult r = store.Store("GalleryTest", "Image.png", png);
    ASSERT_TRUE(r.ok) << r.error;
    paths.push_back(r.path);
  }
  fs::path album = dir.path() / "GalleryTest";
  EXPECT_EQ(paths, (std::vector<std::string>{(album / "Image.png").string(),
                                             (album / "Image (2).png").string(),
                                             (album / "Image (3).png").string()}));
  EXPECT_EQ(FilesIn(album), (std::set<std::string>{"Image.png", "Image (2).png", "Image (3).png"}));
  int w = 0, h = 0;
  auto pixels = DecodePng(ReadBytes(album / "Image (2).png"), w, h);
  // 3 x 2 pixels at 4 bytes each make 24 bytes.
  ASSERT_EQ(pixels.size(), 24u);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Byte 2 is the blue of the first pixel, and byte 12 (3 pixels x 4) is the red of the first
  // pixel in the second row. Picture stores the bottom row first, so this holds only if encoding
  // turns the rows over.
  EXPECT_EQ(pixels[2], 255) << "top row blue";
  EXPECT_EQ(pixels[12], 255) << "bottom row red";
}

TEST(GalleryStore, SavesAtOnceNeverClobberEachOther) {
  TempDir dir;
  // Two separate stores on one folder share no object, so a clash over a name has to be settled in
  // the folder itself.
  FolderGalleryStore first(dir.path()), second(dir.path());
  constexpr int kEach = 10;
  auto save = [&](FolderGalleryStore& store, uint8_t mark) {
    for (int i = 0; i < kEach; ++i) {
      // The mark and the counter make each of the 20 saves different, so a lost or overwritten one
      // can be noticed.
      std::vector<uint8_t> bytes{mark, static_cast<uint8_t>(i)};
      EXPECT_TRUE(store.Store("GalleryTest", "Image.png", bytes).ok);
    }
  };
  std::thread a(save, std::ref(first), 1), b(save, std::ref(second), 2);
  a.join();
  b.join();
  auto names = FilesIn(dir.path() / "GalleryTest");
  ASSERT_EQ(names.size(), 2u * kEach) << "no temporary file left, none lost";
  // Equal contents collapse in a set. Two files with the same bytes would leave fewer than 20
  // entries even if the number of names were right.
  std::set<std::vector<uint8_t>> contents;
  for (auto& n : names) contents.insert(ReadBytes(dir.path() / "GalleryTest" / n));
  EXPECT_EQ(contents.size(), 2u * kEach) << "every save kept its own bytes";
}

TEST(GalleryStore, UnusableAlbumsFailWithThePathTriedAndLeaveNothing) {
  TempDir dir;
  // A regular file used as the root makes it impossible to create an album folder below it.
  std::ofstream(dir.path() / "file") << "x";
  struct Case {
    fs::path root;
    std::string album, name, error;
  };
  const Case cases[] = {
      {dir.path() / "file", "GalleryTest", "Image.png", "cannot create"},  // Pictures is a file
      {dir.path(), "..", "Image.png", "plain names"},
      {dir.path(), "GalleryTest", "../Image.png", "plain names"},
  };
  for (const Case& c : cases) {
    FolderGalleryStore store(c.root);
    StoreResult r = store.Store(c.album, c.name, std::vector<uint8_t>{1, 2, 3});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    // The path is reported as it was asked for, with ".." left in, even when the name itself was
    // refused.
    EXPECT_EQ(r.path, (c.root / c.album / c.name).string());
  }
  // The listing includes folders, so this also shows that no album was created for a refused name.
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"file"}));
}

TEST(GalleryStore, AFullDiskFailsAndLeavesNoPartialFile) {
  TempDir dir;
  // A child with a small file-size limit stands in for the disk filling up mid-write.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process. Ignored, it lets the write past the limit fail with
    // an error that the store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 64 KiB saved below is 16 times this limit, so the write breaks off partway. The limit
    // applies to the child only.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    FolderGalleryStore store(dir.path());
    StoreResult r = store.Store("GalleryTest", "Image.png", std::vector<uint8_t>(64 * 1024, 7));
    // A failed expectation in the child would not reach the parent's test, so the outcome is
    // folded into the exit code.
    bool ok = !r.ok && r.error.find("cannot write") != std::string::npos &&
              r.path == (dir.path() / "GalleryTest" / "Image.png").string();
    // Leaves without running destructors or exit handlers, so the child's copy of dir does not
    // clean up the folder that the parent still inspects.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(FilesIn(dir.path() / "GalleryTest").empty());
}

TEST(GalleryStore, MemoryKeepsEveryPhotoToo) {
  MemoryGalleryStore store;
  EXPECT_EQ(store.Store("GalleryTest", "Image.png", std::vector<uint8_t>{1}).path,
            "/memory/Pictures/GalleryTest/Image.png");
  EXPECT_EQ(store.Store("GalleryTest", "Image.png", std::vector<uint8_t>{2}).path,
            "/memory/Pictures/GalleryTest/Image (2).png");
  // The second photo must hold its own byte, which shows that the number in the name leads to the
  // right contents.
  EXPECT_EQ(store.Find("/memory/Pictures/GalleryTest/Image (2).png"), std::vector<uint8_t>{2});
}

TEST(GallerySaver, HeadlessReportsArriveTwoFramesLaterOnTheMainThread) {
  engine::World world;
  world.trace().KeepLines(true);
  auto memory = std::make_unique<MemoryGalleryStore>();
  // Ownership moves to the saver on the next line. This plain pointer is kept to look into the
  // store afterwards and is good only while the saver keeps it.
  MemoryGalleryStore* files = memory.get();
  GallerySaver saver(world, std::move(memory));
  world.Frame();
  std::vector<std::pair<bool, std::string>> reports;
  std::thread::id mainThread = std::this_thread::get_id();
  auto record = [&](bool ok, const std::string& path) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    reports.emplace_back(ok, path);
  };
  saver.SaveImageToGallery(Picture(64, 48), "GalleryTest", "Image.png", record);
  // The switch is back off before any report arrives, yet the second save still fails, so the
  // setting counts at the time of the call.
  saver.SetFailing(true);
  saver.SaveImageToGallery(Picture(64, 48), "GalleryTest", "Image.png", record);
  saver.SetFailing(false);
  // An image without pixels is still answered through the callback, in its turn, and not by an
  // exception.
  saver.SaveImageToGallery(GalleryImage{}, "GalleryTest", "Image.png", record);
  world.Frame();
  EXPECT_TRUE(reports.empty());
  world.Frame();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0],
            (std::pair<bool, std::string>{true, "/memory/Pictures/GalleryTest/Image.png"}));
  EXPECT_EQ(reports[1],
            (std::pair<bool, std::string>{false, "/memory/Pictures/GalleryTest/Image.png"}));
  EXPECT_FALSE(reports[2].first);
  // Only the first save stored a photo; the refused one and the empty one left nothing.
  EXPECT_EQ(files->size(), 1u);
  std::vector<std::string> photo;
  for (auto& line : world.trace().Lines()) {
    if (line.kind == "photo") photo.push_back(line.detail);
  }
  ASSERT_EQ(photo.size(), 3u);
  EXPECT_EQ(photo[0], "saved /memory/Pictures/GalleryTest/Image.png");
  EXPECT_EQ(photo[1], "failed the gallery refused the save");
  // Only the start of the text is compared, because more may follow it.
  EXPECT_EQ(photo[2].rfind("failed no picture to save", 0), 0u) << photo[2];
}

}  // namespace
}  // namespace device
