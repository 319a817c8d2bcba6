// The camera screen's own pictures: the rounded frame around the live picture, the watermark
// stamped onto every photo, and the smiling camera shown when the phone has none.
#include "jobs.h"
#include "style.h"

namespace tinyphone::assets {
namespace {

constexpr uint32_t kCameraBackground = 0xFFE9A8;  // the camera screen's colour in its scene

// As wide and tall as the frame's rect in the scene: the picture shows through a rounded
// window with a white rim, and the corners outside it are the screen's own colour.
Canvas CameraFrame() {
  Canvas c(920, 1070);
  c.Fill(RoundRect(0, 0, 920, 1070, 0), Hex(kCameraBackground));
  Shape window = RoundRect(20, 20, 880, 1030, 64);
  c.Erase(window);
  c.Fill(window.Outline(6), Hex(0xFFFFFF));
  return c;
}

// The stamp adds its colours to the photo's, so it is drawn over black: black adds nothing,
// and what shows is a soft light badge with the app's logo and three stars.
Canvas Watermark() {
  Canvas c(240, 96);
  c.Fill(RoundRect(0, 0, 240, 96, 0), Hex(0x000000));
  Shape pill = RoundRect(4, 4, 232, 88, 44);
  c.Fill(pill, WithAlpha(kWhite, 0.35f));
  c.Fill(pill.Outline(3), WithAlpha(kWhite, 0.55f));
  c.Draw(Logo(512), 12, 8, 80, 80, 0.7f);
  const float xs[] = {122, 162, 200};
  const uint32_t colors[] = {0xFFC83D, 0xFF6FA5, 0x3A8DFF};
  for (int i = 0; i < 3; ++i) {
    Shape star = Star(xs[i], 48, 16 - 1.5f * i, 7 - 0.7f * i, 5, 0).Offset(2);
    c.Fill(star, Hex(colors[i]), 0.75f - 0.12f * static_cast<float>(i));
  }
  return c;
}

// A chubby camera with a smiling lens, napping among stars: nothing is broken, there is just
// no camera to look through.
Canvas NoCamera() {
  Canvas c(600, 480);
  c.Fill(Cloud(300, 400, 520), Hex(0xFFFFFF, 0.7f));
  Color blue = Hex(0x3A8DFF);
  CandyShape(c, RoundRect(200, 90, 120, 70, 28), Hex(0x5C6BFF), 4);
  CandyShape(c, RoundRect(90, 130, 420, 280, 70), blue, 8);
  c.Fill(Circle(430, 185, 18), Hex(0xFFC83D));
  c.Fill(Circle(300, 275, 112), kWhite);
  c.Fill(Ring(300, 275, 112, 14), Darker(blue, 0.2f));
  c.Fill(Circle(300, 275, 92), Linear({300, 183}, {300, 367}, Hex(0xE3F2FD), Hex(0xBBDEFB)));
  Face(c, {300, 275}, 84, Hex(0x263238));
  const float xs[] = {70, 540, 520};
  const float ys[] = {90, 80, 420};
  const uint32_t colors[] = {0xFFC83D, 0xFF6FA5, 0x3CCB5A};
  for (int i = 0; i < 3; ++i) c.Fill(Star(xs[i], ys[i], 30, 13, 5, 0).Offset(3), Hex(colors[i]));
  return c;
}

}  // namespace

std::vector<SpriteJob> CameraSprites() {
  return {{"camera_frame.png", CameraFrame},
          {"watermark.png", Watermark},
          {"camera_missing.png", NoCamera}};
}

}  // namespace tinyphone::assets
