// The album over a real folder, drawn by the offscreen renderer: what a tile and the large view
// show for a good photo, a file that is no picture, and a photo whose header reads but whose
// pixels are damaged (found out only when the renderer decodes them).
#include "corner/photo_album.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/png/png_encoder.h"
#include "platform/render/renderer.h"
#include "platform/ui/built_widgets.h"
#include "platform/ui/button.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace corner {
namespace {

namespace fs = std::filesystem;

class PhotoAlbumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() /
        ("tinyphone-album-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
        "GalleryTest";
    fs::remove_all(folder_.parent_path());
    fs::create_directories(folder_);
    std::string error;
    renderer_ = render::Renderer::CreateOffscreen(270, 480, &error);
    ASSERT_TRUE(renderer_) << error;
  }
  void TearDown() override { fs::remove_all(folder_.parent_path()); }

  // Written in the order of the tiles: the first is the newest.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(++written_));
  }
  static std::vector<uint8_t> Png() {
    std::vector<uint8_t> pixels(64 * 48 * 4, 200);
    std::string error;
    return png::Encode({64, 48, pixels}, error);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world_.Frame();
      renderer_->Draw(world_);
    }
  }
  std::string Caption(const std::string& path) {
    engine::GameObject* o = world_.Find("/PhotoAlbum/" + path);
    auto* text = o ? o->GetComponent<ui::Text>() : nullptr;
    return text ? text->text : "(none)";
  }
  bool Shown(const std::string& path) {
    engine::GameObject* o = world_.Find("/PhotoAlbum/" + path);
    return o && o->activeInHierarchy();
  }

  fs::path folder_;
  int written_ = 0;
  engine::World world_;
  std::unique_ptr<render::Renderer> renderer_;
};

TEST_F(PhotoAlbumTest, WhatCannotBeShownIsAPlaceholderInTheGridAndLarge) {
  std::vector<uint8_t> good = Png();
  // The header and the start of the pixels, which end too soon to be decoded.
  std::vector<uint8_t> damaged(good.begin(), good.begin() + 60);
  Write("Image (3).png", good);
  Write("Image (2).png", damaged);
  Write("notes.png", {'n', 'o', 't', 'e'});
  PhotoAlbum album(world_, PhotoFolder(folder_));
  album.Show();
  Frames(4);
  ASSERT_EQ(album.count(), 3u);
  EXPECT_EQ(Caption("Tile0/Caption"), "");
  EXPECT_EQ(Caption("Tile1/Caption"), "?");
  EXPECT_EQ(Caption("Tile2/Caption"), "?");
  std::vector<std::string> errors = renderer_->TakeSpriteErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Image (2).png"), std::string::npos) << errors[0];

  for (size_t index : {0, 1, 2}) {
    album.OpenLarge(index);
    Frames(3);
    EXPECT_EQ(Shown("Large/LargeMissing"), index != 0) << index;
    world_.Find("/PhotoAlbum/Large")->SetActive(false);
  }
  EXPECT_TRUE(renderer_->TakeSpriteErrors().empty());
}

// A banner that shows up while the album is open (its root made after the album's, as an ad
// screen's first banner is) stays below it: the grown-up's taps reach the album alone.
TEST_F(PhotoAlbumTest, StaysAboveAnythingShownAfterIt) {
  PhotoAlbum album(world_, PhotoFolder(folder_));
  album.Show();
  engine::GameObject* back = world_.Find("/PhotoAlbum/CloseAlbum");
  ASSERT_TRUE(back);
  ui::Rect r = back->GetComponent<ui::RectTransform>()->CanvasRect();
  engine::GameObject& banner = world_.CreateRoot("Banner");
  banner.SurviveSceneChange();
  ui::Button& ad =
      ui::AddPressable(banner, "TestBanner", {{0.5f, 0.5f}, {0, 0}, {1080, 1920}},
                       {1, 0.5f, 0.3f, 1}, "TEST BANNER", {60, ui::Color::White}, [] {});
  ui::Vec2 tap{r.x + r.width / 2, r.y + r.height / 2};
  EXPECT_EQ(ui::HitTest(world_, tap), back->GetComponent<ui::Button>());
  EXPECT_NE(ui::HitTest(world_, tap), &ad);
}

}  // namespace
}  // namespace corner
