// Pictures other than PNG have their pixel size read from their header and checked before they
// are decoded: a small file that claims a huge picture is refused without the memory it claims.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/sprite_loader.h"

namespace render {
namespace {

namespace fs = std::filesystem;

fs::path Dir() {
  auto dir = fs::temp_directory_path() / ("tp_sprite_size_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

std::string Write(const std::string& name, const std::string& bytes) {
  auto path = (Dir() / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 16 x 8 JPEG from SDL_image's writer (the app links none), and the same bytes claiming
// `width` x `height` in their frame header.
std::string Jpeg(int width, int height) {
  using SaveJpg = decltype(&IMG_SaveJPG);
  void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  auto save = library ? reinterpret_cast<SaveJpg>(dlsym(library, "IMG_SaveJPG")) : nullptr;
  EXPECT_TRUE(save) << dlerror();
  if (!save) return {};
  std::vector<uint8_t> pixels(16 * 8 * 4, 200);
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 16, 8, 32, 64, SDL_PIXELFORMAT_RGBA32);
  const auto path = (Dir() / "made.jpg").string();
  EXPECT_EQ(save(s, path.c_str(), 90), 0);
  SDL_FreeSurface(s);
  std::string bytes = ReadAll(path);
  const size_t sof = bytes.find("\xff\xc0");
  EXPECT_NE(sof, std::string::npos);
  bytes[sof + 5] = static_cast<char>(height >> 8), bytes[sof + 6] = static_cast<char>(height);
  bytes[sof + 7] = static_cast<char>(width >> 8), bytes[sof + 8] = static_cast<char>(width);
  return bytes;
}

// An uncompressed 32-bit TGA header of `width` x `height`, with `pixels` pixels after it.
std::string Tga(int width, int height, int pixels) {
  std::string bytes(18, '\0');
  bytes[2] = 2;  // true colour
  bytes[12] = static_cast<char>(width), bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height), bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = 32;
  bytes[17] = 0x28;  // top first, 8 bits of alpha
  return bytes + std::string(static_cast<size_t>(pixels) * 4, '\x7f');
}

std::string Svg(const std::string& attributes) {
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
         "><rect x=\"0\" y=\"0\" width=\"4\" height=\"4\" fill=\"red\"/></svg>\n";
}

TEST(SpriteSize, ReadFromTheHeaderAndRefusedBeforeDecodingWhenTooLarge) {
  struct Case {
    const char* name;
    std::string bytes;
    int width, height;   // when it loads
    const char* reason;  // "" when it loads
  };
  const Case cases[] = {
      {"small.jpg", Jpeg(16, 8), 16, 8, ""},
      {"huge.jpg", Jpeg(60000, 60000), 0, 0, "is 60000 x 60000 pixels; at most 4096"},
      {"small.tga", Tga(3, 2, 6), 3, 2, ""},
      {"huge.tga", Tga(60000, 60000, 0), 0, 0, "is 60000 x 60000 pixels"},
      {"small.svg", Svg("width=\"12\" height=\"6px\""), 12, 6, ""},
      {"boxed.svg", Svg("viewBox=\"0 0 20 10\""), 20, 10, ""},
      {"huge.svg", Svg("width=\"60000\" height=\"60000\""), 0, 0, "is 60000 x 60000 pixels"},
      {"huge_inches.svg", Svg("width=\"100in\" height=\"1in\""), 0, 0, "is 9600 x 96 pixels"},
      {"sizeless.svg", Svg("stroke-width=\"3\""), 0, 0, "gives no size in pixels"},
      {"picture.bmp", "BM" + std::string(60, '\0'), 0, 0, "not a PNG, JPEG, TGA or SVG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    for (bool open : {true, false}) {
      SpriteLoad load = open ? OpenSprite(path) : LoadSprite(path);
      if (*c.reason == '\0') {
        ASSERT_TRUE(load) << load.error;
        EXPECT_EQ(load.sprite->width, c.width);
        EXPECT_EQ(load.sprite->height, c.height);
        continue;
      }
      EXPECT_FALSE(load);
      EXPECT_NE(load.error.find(path), std::string::npos) << load.error;
      EXPECT_NE(load.error.find(c.reason), std::string::npos) << load.error;
    }
  }
  fs::remove_all(Dir());
}

}  // namespace
}  // namespace render
