// Geometry no screen can show (sizes of 1e30, edges at -2^31, NaN, infinity), as animations and
// ratio fitters can compute at run time: it reaches SDL within the output's reach, so a drawing
// covers what it covers and reads nothing out of bounds.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../support/place_widget.h"
#include "platform/engine/world.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrolling_title.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace render {
namespace {

// Pushes rectangles and widget layouts with huge, infinite or NaN values through drawing and
// counts the pixels they cover. The first test records one operation per case in a draw list,
// checks the area it reports as changed, then plays it onto a small software surface. The second
// builds a world per case, checks the laid out rect, draws it offscreen and reads the pixels back.
// Cases marked -1 skip the count and only have to draw without failing.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The lowest 32-bit int, which a float holds exactly; one step further down no longer fits an int.
constexpr float kMinInt = -2147483648.0f;

// The software renderer draws straight into the surface's memory, so results are read without a
// copy. The surface is declared first because the renderer's initializer uses it.
struct Surface {
  static constexpr int kW = 64, kH = 48;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~Surface() {
    // The renderer goes first, as it still points at the surface.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // How many pixels are red (drawn) rather than black (cleared).
  int Drawn() const {
    int n = 0;
    for (int y = 0; y < kH; ++y) {
      // Rows are stepped by pitch, in bytes, since a surface may pad its rows beyond kW * 4.
      const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      // RGBA32 stores red as the first byte of each pixel in memory, whatever the machine's byte
      // order.
      for (int x = 0; x < kW; ++x) n += row[x * 4] > 128;
    }
    return n;
  }
};

// A texture of one red pixel's colour, `w` x `h`.
SDL_Texture* RedTexture(SDL_Renderer* renderer, int w, int h) {
  // The caller owns the texture and must destroy it before its renderer.
  SDL_Texture* t =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
  // Sets red and alpha of each pixel; green and blue keep the zero they were filled with.
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
  SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
  return t;
}

TEST(AbsurdGeometry, DrawListOpsAreCutToTheReachOfTheOutput) {
  Surface out;
  ASSERT_TRUE(out.renderer) << SDL_GetError();
  SDL_Texture* texture = RedTexture(out.renderer, 4, 4);
  const int all = Surface::kW * Surface::kH;
  enum class Op { Fill, Copy, Turned, Flipped, Triangles };
  struct Case {
    const char* name;
    Op op;
    SDL_FRect dst;
    int drawn;  // pixels drawn, -1: any number
  };
  // Finite rects are expected to be cut, not dropped: a fill from x = 32 with width 1e38 covers 32
  // of 64 columns, 32 * 48 = 1536 pixels, half of 3072. From -2^31 a size of 4e9 ends near 1.85e9,
  // still past the output. Rects with an infinite or NaN value must draw nothing.
  const Case cases[] = {
      {"fill over everything", Op::Fill, {-1e30f, -1e30f, 2e30f, 2e30f}, all},
      {"fill from -2^31", Op::Fill, {kMinInt, kMinInt, 4e9f, 4e9f}, all},
      {"fill past the right", Op::Fill, {32, 0, 1e38f, 1e38f}, all / 2},
      {"fill far away", Op::Fill, {1e20f, 1e20f, 10, 10}, 0},
      {"fill of infinite size", Op::Fill, {0, 0, kInf, kInf}, 0},
      {"fill at NaN", Op::Fill, {kNaN, 0, 10, 10}, 0},
      {"copy over everything", Op::Copy, {-1e30f, -1e30f, 2e30f, 2e30f}, all},
      {"copy magnified 250000 times", Op::Copy, {-5e5f, -5e5f, 1e6f, 1e6f}, all},
      {"copy from -2^31", Op::Copy, {kMinInt, kMinInt, 4e9f, 4e9f}, all},
      {"copy past the bottom", Op::Copy, {0, 24, 64, 1e36f}, all / 2},
      {"copy at -infinity", Op::Copy, {-kInf, 0, 10, 10}, 0},
      {"copy of NaN size", Op::Copy, {0, 0, kNaN, 10}, 0},
      {"turned over everything", Op::Turned, {-1e30f, -1e30f, 2e30f, 2e30f}, -1},
      {"turned and huge", Op::Turned, {-5e5f, -5e5f, 1e6f, 1e6f}, -1},
      {"flipped from -2^31", Op::Flipped, {kMinInt, kMinInt, 4e9f, 4e9f}, -1},
      {"turned at NaN", Op::Turned, {kNaN, kNaN, 10, 10}, 0},
      {"triangles over everything", Op::Triangles, {-1e30f, -1e30f, 2e30f, 2e30f}, -1},
      {"triangles at NaN", Op::Triangles, {kNaN, 0, 10, 10}, 0},
  };
  for (const Case& c : cases) {
    // Both lists are new for each case; the empty one stays untouched as the base for Difference.
    DrawList list, empty;
    list.SetDrawBlendMode(SDL_BLENDMODE_NONE);
    list.SetDrawColor(0, 0, 0, 255);
    // The surface is shared by all cases, so without this clear to black the red of an earlier
    // case would be counted again.
    list.Clear();
    list.SetDrawColor(255, 0, 0, 255);
    SDL_FPoint centre{c.dst.w / 2, c.dst.h / 2};
    switch (c.op) {
      case Op::Fill:
        list.FillRectF(c.dst);
        break;
      case Op::Copy:
        list.Copy(texture, nullptr, c.dst);
        break;
      case Op::Turned:
        list.CopyEx(texture, nullptr, c.dst, 30, centre, SDL_FLIP_NONE);
        break;
      case Op::Flipped:
        list.CopyEx(texture, nullptr, c.dst, 0, centre, SDL_FLIP_HORIZONTAL);
        break;
      // Two triangles share the diagonal from (x0, y0) to (x1, y1). No texture is given, so the
      // vertex colour alone makes them red.
      case Op::Triangles: {
        SDL_Color red{255, 0, 0, 255};
        float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
        std::vector<SDL_Vertex> v = {{{x0, y0}, red, {}}, {{x1, y0}, red, {}}, {{x1, y1}, red, {}},
                                     {{x0, y0}, red, {}}, {{x1, y1}, red, {}}, {{x0, y1}, red, {}}};
        list.Geometry(nullptr, v.data(), static_cast<int>(v.size()));
        break;
      }
    }
    // What the op can touch is a rect of the output, or nothing.
    SDL_Rect damage = list.Difference(empty, Surface::kW, Surface::kH);
    EXPECT_TRUE(SDL_RectEmpty(&damage) ||
                (damage.x >= 0 && damage.y >= 0 && damage.x + damage.w <= Surface::kW &&
                 damage.y + damage.h <= Surface::kH))
        << c.name << ": " << damage.x << "," << damage.y << " " << damage.w << "x" << damage.h;
    // The count has to be taken after this full playback and before the limited one below, which
    // draws to the same surface.
    list.Play(out.renderer, 0, list.size());
    if (c.drawn >= 0) {
      EXPECT_EQ(out.Drawn(), c.drawn) << c.name;
    }
    // Plays the same commands again cut to a small rect; no pixels are compared here.
    SDL_Rect limit{8, 8, 16, 16};
    list.Play(out.renderer, 0, list.size(), &limit);
  }
  // Must happen before the surface's destructor runs, because destroying the renderer frees its
  // textures too.
  SDL_DestroyTexture(texture);
}

// The widgets' own arithmetic (layout, the text's wrap width, a sprite's decode size) on
// values an animation can reach, drawn through the renderer into its offscreen surface.
TEST(AbsurdGeometry, WidgetsWithAbsurdLayoutsDrawAndCoverWhatTheyCover) {
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->width = sprite->height = 2;
  sprite->pixels.assign(2 * 2 * 4, 255);
  // A tenth of the 1080 x 1920 canvas in each direction, so the picture fills the window without
  // bars and an ordinary 200 unit widget is 20 pixels wide.
  constexpr int kW = 108, kH = 192, kAll = kW * kH;
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*set)(ui::RectTransform&);
    int white;  // window pixels the white image covers, -1: any number
  };
  const Case cases[] = {
      {"size 1e30",
       [](ui::RectTransform& rt) {
         rt.size = {1e30f, 1e30f};
       },
       kAll},
      {"size of float's most",
       [](ui::RectTransform& rt) {
         rt.size = {3.4e38f, 3.4e38f};
       },
       -1},
      {"anchors at -2^31",
       [](ui::RectTransform& rt) {
         rt.anchorMin = {kMinInt, kMinInt};
       },
       -1},
      {"scale 1e30",
       [](ui::RectTransform& rt) {
         rt.scale = {1e30f, 1e30f};
       },
       kAll},
      {"scale 1e-30",
       [](ui::RectTransform& rt) {
         rt.scale = {1e-30f, 1e-30f};
       },
       0},
      {"position at infinity",
       [](ui::RectTransform& rt) {
         rt.position = {kInf, -kInf};
       },
       0},
      {"pivot at NaN",
       [](ui::RectTransform& rt) {
         rt.pivot = {kNaN, kNaN};
       },
       0},
      {"turned and huge",
       [](ui::RectTransform& rt) {
         rt.size = {1e7f, 1e7f};
         rt.localEulerAngles = {0, 0, 45};
       },
       -1},
  };
  std::string error;
  auto r = Renderer::CreateOffscreen(kW, kH, &error);
  ASSERT_TRUE(r) << error;
  // Makes every Draw a full one, not one built over cached layers.
  r->cacheLayers = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    auto& root = world.CreateRoot("root");
    ui::Place(root, {0, 0, 1080, 1920});
    auto add = [&](const char* name) -> engine::GameObject& {
      auto& o = root.AddChild(name);
      auto& rt = ui::Place(o, {440, 860, 200, 200});
      rt.pivot = {0.5f, 0.5f};
      // Runs last so that the case's values win; set earlier, the NaN pivot would be overwritten
      // by the 0.5 above.
      c.set(rt);
      return o;
    };
    auto& image = add("image");
    image.AddComponent<ui::Image>().sprite = sprite;
    // The layout itself stays finite and within reach, so that no int made from it overflows.
    ui::Rect laid = image.GetComponent<ui::RectTransform>()->CanvasRect();
    constexpr float reach = ui::RectTransform::kReach;
    // Comparisons with NaN are false, so this also fails for a NaN edge. The far edges are checked
    // apart, since a position and a size each within reach can add up to more.
    EXPECT_TRUE(std::abs(laid.x) <= reach && std::abs(laid.y) <= reach &&
                std::abs(laid.x + laid.width) <= reach && std::abs(laid.y + laid.height) <= reach)
        << laid.x << ", " << laid.y << " " << laid.width << " x " << laid.height;
    // Only the white image is in the world yet, so the count below belongs to it alone.
    r->Draw(world);
    std::vector<uint8_t> pixels(static_cast<size_t>(kAll) * 4);
    ASSERT_EQ(
        SDL_RenderReadPixels(r->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kW * 4), 0);
    int white = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) white += pixels[i] == 255 && pixels[i + 2] == 255;
    if (c.white >= 0) {
      EXPECT_EQ(white, c.white);
    }

    // The other widgets join after the count, with the same absurd rect, so they cannot disturb
    // it. A fill of 0.4 is a 144 degree wedge, which needs more than a plain rectangle.
    auto& fill = add("fill").AddComponent<ui::Image>();
    fill.fillMethod = ui::FillMethod::Radial360;
    fill.fillAmount = 0.4f;
    add("raw").AddComponent<ui::RawImage>().color = ui::Color::Red;
    auto& label = add("label").AddComponent<ui::Text>();
    label.text = "A label that wraps over lines";
    label.outlineWidth = 3;
    auto& fitted = add("fitted").AddComponent<ui::Text>();
    fitted.text = "Fits";
    fitted.maxSize = 80;
    add("title").AddComponent<ui::ScrollingTitle>().text = "A title that scrolls along";
    // Nothing is measured after this draw; the case passes if it completes.
    r->Draw(world);
  }
}

}  // namespace
}  // namespace render
