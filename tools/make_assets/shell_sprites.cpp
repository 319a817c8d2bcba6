// The phone shell's pictures: the toy-phone body around the screen, its two keys, the three
// wallpapers, the status bar pieces, and the small shared sprites (star, dot, logo, no-wifi).
#include <cmath>

#include "glyphs.h"
#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

// Screen window of the frame; the wallpapers are made to exactly this size.
constexpr float kScreenLeft = 60, kScreenTop = 170, kScreenWidth = 960, kScreenHeight = 1450;

Canvas PhoneFrame() {
  Canvas c(1080, 1920);
  Color body = Hex(0x1FC6B4);
  Shape shell = RoundRect(6, 6, 1068, 1908, 130);
  c.Fill(shell,
         Linear({0, 0}, {1080, 1920}, {{0, Lighter(body, 0.18f)}, {1, Darker(body, 0.08f)}}));
  // A soft light rim along the top-left and a deeper one along the bottom-right: a moulded toy.
  c.Fill(shell.Subtract(shell.Translate(6, 8)), WithAlpha(kWhite, 0.45f), 1, 2);
  c.Fill(shell.Subtract(shell.Translate(-6, -10)), WithAlpha(Darker(body, 0.35f), 0.6f), 1, 3);
  Shape screen = RoundRect(kScreenLeft, kScreenTop, kScreenWidth, kScreenHeight, 40);
  // A darker bezel step around the screen so the wallpaper looks set into the body.
  c.Fill(screen.Offset(18), Darker(body, 0.22f));
  c.Fill(screen.Offset(18).Subtract(screen.Offset(18).Translate(0, 5)), WithAlpha(kWhite, 0.3f));
  c.Fill(screen.Offset(8), Hex(0x25324A));
  // Speaker slot and camera dot above the screen.
  c.Fill(RoundRect(440, 76, 200, 26, 13), Darker(body, 0.45f));
  c.Fill(RoundRect(448, 80, 184, 8, 4), WithAlpha(Darker(body, 0.7f), 0.6f));
  c.Fill(Circle(712, 89, 20), Darker(body, 0.45f));
  c.Fill(Circle(712, 89, 12), Hex(0x2A3150));
  c.Fill(Circle(708, 85, 4.5f), WithAlpha(kWhite, 0.7f));
  c.Erase(screen);
  return c;
}

Canvas Key(bool left) {
  Canvas c(220, 220);
  Color color = Hex(0xFF7A45);
  CandyCircle(c, {110, 104}, 96, color);
  GlyphBox box{{110, 104}, 118};
  WhiteGlyph(c, left ? LeftArrowGlyph(box) : RightArrowGlyph(box), color, 5);
  return c;
}

// A calm smiling sun with rounded rays.
void Sun(Canvas& c, Point at, float r) {
  c.Fill(Circle(at.x, at.y, r * 1.6f), WithAlpha(Hex(0xFFF3B0), 0.35f), 1, r * 0.4f);
  Shape rays = Empty();
  for (int i = 0; i < 10; ++i) {
    float a = static_cast<float>(i) * 36.0f;
    rays = rays.Union(RoundRect(at.x - r * 0.11f, at.y - r * 1.45f, r * 0.22f, r * 0.36f, r * 0.11f)
                          .Rotate(a, at.x, at.y));
  }
  c.Fill(rays, Hex(0xFFD23F));
  c.Fill(Circle(at.x, at.y, r),
         Radial({at.x - r * 0.3f, at.y - r * 0.35f}, r * 1.4f, Hex(0xFFF08A), Hex(0xFFC21F)));
  Face(c, at, r, Hex(0x8A4B12));
}

void SoftCloud(Canvas& c, float cx, float cy, float w) {
  Shape cloud = Cloud(cx, cy, w);
  c.Fill(cloud.Translate(0, w * 0.04f), WithAlpha(Hex(0x9CC9EA), 0.35f), 1, w * 0.03f);
  c.Fill(cloud, Linear({0, cy - w * 0.6f}, {0, cy}, Hex(0xFFFFFF), Hex(0xEAF6FF)));
}

Canvas WallpaperHome() {
  Canvas c(960, 1450);
  Shape all = RoundRect(0, 0, 960, 1450, 0);
  c.Fill(all, Linear({0, 0}, {0, 1450},
                     {{0, Hex(0x5BBEF5)}, {0.55f, Hex(0x9ADAFB)}, {1, Hex(0xD6F1FF)}}));
  // The upper third stays plain sky: the clock and date sit there.
  SoftCloud(c, 180, 610, 250);
  SoftCloud(c, 640, 880, 300);
  SoftCloud(c, 860, 560, 170);
  Sun(c, {760, 700}, 96);
  // Hills: a far pale one and two near ones, with a few dot flowers.
  c.Fill(Ellipse(250, 1420, 620, 330), Linear({0, 1090}, {0, 1450}, Hex(0x9BE07A), Hex(0x6CC850)));
  c.Fill(Ellipse(820, 1470, 560, 300), Linear({0, 1170}, {0, 1450}, Hex(0x7BD65C), Hex(0x4FB83E)));
  c.Fill(Ellipse(120, 1520, 420, 230), Linear({0, 1290}, {0, 1450}, Hex(0x62C94A), Hex(0x3FA934)));
  const Point flowers[] = {{120, 1340}, {300, 1260}, {520, 1330},
                           {700, 1280}, {880, 1350}, {420, 1400}};
  const uint32_t petals[] = {0xFFFFFF, 0xFFE15A, 0xFF8FB8, 0xFFFFFF, 0xFFE15A, 0xFF8FB8};
  for (int i = 0; i < 6; ++i) {
    Point p = flowers[i];
    for (int k = 0; k < 5; ++k) {
      float a = static_cast<float>(k) * 1.2566f;
      c.Fill(Circle(p.x + 11 * std::cos(a), p.y + 11 * std::sin(a), 8), Hex(petals[i]));
    }
    c.Fill(Circle(p.x, p.y, 7), Hex(0xFFB020));
  }
  return c;
}

Canvas WallpaperMenu() {
  Canvas c(960, 1450);
  c.Fill(
      RoundRect(0, 0, 960, 1450, 0),
      Linear({0, 0}, {960, 1450}, {{0, Hex(0xCDBBFF)}, {0.5f, Hex(0xE7C9F5)}, {1, Hex(0xFFD3E2)}}));
  // A quiet scatter of soft dots and little stars on a fixed grid with fixed jitter.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int row = 0; row < 13; ++row) {
    for (int col = 0; col < 7; ++col) {
      float x = 70 + static_cast<float>(col) * 137 + (row % 2) * 68 + (next() - 0.5f) * 40;
      float y = 60 + static_cast<float>(row) * 115 + (next() - 0.5f) * 40;
      if ((row + col) % 3 == 0) {
        c.Fill(Star(x, y, 20, 9, 5, next() * 30).Offset(3), WithAlpha(kWhite, 0.42f));
      } else {
        c.Fill(Circle(x, y, 9 + next() * 10), WithAlpha(kWhite, 0.3f), 1, 1.5f);
      }
    }
  }
  return c;
}

Canvas WallpaperApps() {
  Canvas c(960, 1450);
  c.Fill(
      RoundRect(0, 0, 960, 1450, 0),
      Linear({0, 0}, {0, 1450}, {{0, Hex(0xB9F0E4)}, {0.6f, Hex(0xC8E9FF)}, {1, Hex(0xDCD8FF)}}));
  const struct {
    float x, y, r;
  } bubbles[] = {{120, 180, 150},  {820, 360, 210}, {300, 780, 120}, {760, 1050, 170},
                 {140, 1250, 190}, {520, 520, 80},  {560, 1320, 90}};
  for (auto b : bubbles) {
    c.Fill(Circle(b.x, b.y, b.r), WithAlpha(kWhite, 0.22f), 1, 2);
    c.Fill(Ring(b.x, b.y, b.r - 6, 8), WithAlpha(kWhite, 0.25f));
    c.Fill(Arc(b.x, b.y, b.r * 0.72f, b.r * 0.09f, 200, 50), WithAlpha(kWhite, 0.4f));
  }
  return c;
}

Canvas BatteryFrame() {
  Canvas c(120, 60);
  c.Fill(RoundRect(1, 1, 110, 58, 14).Subtract(RoundRect(7, 7, 98, 46, 9)), kWhite);
  c.Fill(RoundRect(111, 19, 8, 22, 4), kWhite);
  return c;
}

Canvas BatteryFill() {
  Canvas c(100, 44);
  c.Fill(RoundRect(0, 0, 100, 44, 9), kWhite);
  return c;
}

Canvas BigStar() {
  Canvas c(420, 420);
  Shape star = Star(210, 222, 172, 86, 5, 0).Offset(22);
  c.Shadow(star, 0, 8, 10, Color{0.5f, 0.3f, 0, 0.22f});
  c.Fill(star, Linear({0, 20}, {0, 400}, Hex(0xFFD83A), Hex(0xFFA90F)));
  c.Fill(star.Subtract(star.Translate(0, -8)), Hex(0xF08C00), 0.5f);
  Shape inner = Star(210, 214, 100, 50, 5, 0).Offset(12);
  c.Fill(inner, Linear({0, 110}, {0, 300}, Hex(0xFFF6B8), Hex(0xFFE066)), 0.9f);
  c.Fill(Ellipse(188, 120, 11, 24).Rotate(20, 188, 120), WithAlpha(kWhite, 0.75f));
  return c;
}

Canvas Dot() {
  Canvas c(64, 64);
  c.Fill(Circle(32, 32, 32),
         Radial({32, 32}, 32,
                {{0, kWhite}, {0.45f, WithAlpha(kWhite, 0.85f)}, {1, WithAlpha(kWhite, 0)}}));
  return c;
}

Canvas WarningNoWifi() {
  Canvas c(400, 400);
  // A sad little cloud whose signal fan has gone grey, with a red badge.
  Shape cloud = Cloud(200, 290, 320);
  c.Shadow(cloud, 0, 8, 10, Color{0.1f, 0.2f, 0.4f, 0.2f});
  c.Fill(cloud, Linear({0, 150}, {0, 290}, Hex(0xEAF4FF), Hex(0xBFD8F2)));
  Face(c, {205, 220}, 70, Hex(0x4A5878), true);
  Shape fan = Arc(200, 120, 30, 14, 225, 90)
                  .Union(Arc(200, 120, 62, 14, 228, 84))
                  .Union(Circle(200, 116, 10));
  c.Fill(fan.Translate(0, 4), WithAlpha(Hex(0x7C8BA8), 0.35f), 1, 3);
  c.Fill(fan, Hex(0x9AA8C4));
  CandyCircle(c, {300, 92}, 40, Hex(0xF2434D));
  WhiteGlyph(c, CrossGlyph({{300, 90}, 46}), Hex(0xF2434D), 2);
  return c;
}

}  // namespace

std::vector<SpriteJob> ShellSprites() {
  return {
      {"phone_frame.png", PhoneFrame},
      {"key_left.png", [] { return Key(true); }},
      {"key_right.png", [] { return Key(false); }},
      {"wallpaper_home.png", WallpaperHome},
      {"wallpaper_menu.png", WallpaperMenu},
      {"wallpaper_apps.png", WallpaperApps},
      {"battery_frame.png", BatteryFrame},
      {"battery_fill.png", BatteryFill},
      {"star.png", BigStar},
      {"dot.png", Dot},
      {"warning_nowifi.png", WarningNoWifi},
      {"loading_logo.png", [] { return Logo(512); }},
  };
}

}  // namespace tinyphone::assets
